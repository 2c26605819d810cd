#include "console/keyboard_input.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/run_interrupted.hpp"

namespace {

using std::chrono::milliseconds;

// A caller's bytes cross a network and can arrive split: a lone ESC is only
// Esc when nothing follows within this time; an open sequence is given up
// after the longer one.
constexpr milliseconds escape_wait{100};
constexpr milliseconds sequence_wait{1000};
// Wake up this often while waiting, to see notices that have no byte.
constexpr milliseconds idle_wait{500};

}  // namespace

bool KeyboardInput::pump(milliseconds timeout) {
  std::string bytes = device_.read(timeout);
  bool notice = device_.take_break();
  if (notice) break_pending_ = true;
  if (device_.take_redraw()) display_.redraw();
  if (bytes.empty()) return notice;
  last_input_ = device_.now();
  std::vector<KeyEvent> events;
  decoder_.feed(bytes, events);
  for (const auto& event : events) {
    if (event.kind == KeyEvent::Kind::break_key) {
      break_pending_ = true;
    } else {
      queue_.push_back(event.key);
    }
  }
  return true;
}

milliseconds KeyboardInput::settle_open_sequence() {
  auto wait = decoder_.waiting();
  if (wait == KeyDecoder::Wait::none) return milliseconds::max();
  auto limit = wait == KeyDecoder::Wait::escape ? escape_wait : sequence_wait;
  auto waited = std::chrono::duration_cast<milliseconds>(device_.now() - last_input_);
  if (waited < limit && !device_.end_of_input()) return limit - waited;
  std::vector<KeyEvent> events;
  decoder_.expire(events);
  for (const auto& event : events) queue_.push_back(event.key);
  return milliseconds::max();
}

void KeyboardInput::throw_if_interrupted() {
  if (break_pending_) {
    break_pending_ = false;
    throw RunInterrupted{};
  }
  if (device_.hung_up()) throw RunInterrupted{};
}

bool KeyboardInput::break_pressed() {
  pump(milliseconds{0});
  if (device_.hung_up()) return true;
  bool pressed = break_pending_;
  break_pending_ = false;
  return pressed;
}

Key KeyboardInput::wait_key() {
  display_.flush();
  for (;;) {
    throw_if_interrupted();
    auto left = settle_open_sequence();
    if (!queue_.empty()) {
      Key key = queue_.front();
      queue_.pop_front();
      return key;
    }
    if (device_.end_of_input()) throw RunInterrupted{};  // no key can come any more
    pump(std::min(left, idle_wait));
  }
}

std::string KeyboardInput::poll_key() {
  pump(milliseconds{0});
  settle_open_sequence();
  if (queue_.empty()) return {};
  Key key = queue_.front();
  queue_.pop_front();
  return key.as_poll_result();
}

void KeyboardInput::pause_seconds(int seconds) {
  constexpr double tick_seconds = 65536.0 / 1193182.0;
  double ticks = std::round(18.0 * seconds + seconds / 5.0);
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ticks * tick_seconds));
  display_.flush();
  pump(milliseconds{0});  // what was typed before the pause is queued, and does not end it
  auto deadline = device_.now() + length;
  for (;;) {
    throw_if_interrupted();
    settle_open_sequence();
    // With the input ended and nothing queued, the sign-off would wait for
    // a key that can no longer come.
    if (device_.end_of_input() && queue_.empty()) throw RunInterrupted{};
    auto now = device_.now();
    if (now >= deadline) return;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1};
    if (pump(std::min(left, idle_wait))) {
      throw_if_interrupted();
      return;  // a key pressed during the pause ends it; the key stays queued
    }
  }
}

void KeyboardInput::discard_queued() {
  pump(milliseconds{0});
  queue_.clear();
}

void KeyboardInput::wait_any_press(milliseconds moment) {
  display_.flush();
  auto deadline = device_.now() + moment;
  while (!connection_lost() && device_.now() < deadline) {
    pump(std::chrono::duration_cast<milliseconds>(deadline - device_.now()) + milliseconds{1});
  }
  queue_.clear();
  break_pending_ = false;
  while (!connection_lost() && queue_.empty() && !break_pending_) {
    pump(idle_wait);
    settle_open_sequence();
  }
  queue_.clear();
  break_pending_ = false;
}
