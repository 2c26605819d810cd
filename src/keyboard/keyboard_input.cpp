#include "keyboard/keyboard_input.hpp"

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
  if (notice) note_break();
  if (device_.take_redraw()) {
    display_.redraw();
    notice = true;
  }
  if (bytes.empty()) return notice;
  last_input_ = device_.now();
  std::vector<KeyEvent>& events = events_;
  events.clear();
  decoder_.feed(bytes, events);
  for (const auto& event : events) {
    if (event.kind == KeyEvent::Kind::break_key) {
      note_break();
    } else {
      queue_.push_back(event.key);
    }
  }
  // A report the terminal sent about itself (focus, mouse, a colour) is no
  // key press; the start of a sequence that may be one counts as one.
  bool key = !events.empty() || decoder_.waiting() != KeyDecoder::Wait::none;
  if (key) last_key_ = last_input_;
  return notice || key;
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

void KeyboardInput::note_break() {
  if (!keys_before_break_) keys_before_break_ = queue_.size();
}

Key KeyboardInput::take_key() {
  Key key = queue_.front();
  queue_.pop_front();
  if (keys_before_break_ && *keys_before_break_ > 0) --*keys_before_break_;
  return key;
}

void KeyboardInput::set_limits(std::optional<Clock::duration> time_left,
                               std::optional<Clock::duration> idle) {
  auto now = device_.now();
  deadline_.reset();
  if (time_left) deadline_ = now + *time_left;
  idle_limit_ = idle;
  last_key_ = now;
}

bool KeyboardInput::gone() {
  if (device_.hung_up()) {
    cause_ = Cause::hang_up;
    return true;
  }
  if (!deadline_ && !idle_limit_) return false;
  auto now = device_.now();
  if (deadline_ && now >= *deadline_) {
    cause_ = Cause::time_limit;
    return true;
  }
  if (idle_limit_ && now - last_key_ >= *idle_limit_) {
    cause_ = Cause::idle_limit;
    return true;
  }
  return false;
}

milliseconds KeyboardInput::until_limit() {
  if (!deadline_ && !idle_limit_) return milliseconds::max();
  auto now = device_.now();
  auto left = Clock::duration::max();
  if (deadline_) left = std::min(left, *deadline_ - now);
  if (idle_limit_) left = std::min(left, last_key_ + *idle_limit_ - now);
  return std::max(std::chrono::duration_cast<milliseconds>(left) + milliseconds{1}, milliseconds{0});
}

bool KeyboardInput::connection_lost() {
  if (device_.end_of_input()) {
    cause_ = Cause::hang_up;
    return true;
  }
  return gone();
}

void KeyboardInput::throw_if_interrupted(bool after_keys_before_it) {
  if (keys_before_break_ && (!after_keys_before_it || *keys_before_break_ == 0)) {
    keys_before_break_.reset();
    cause_ = Cause::break_key;
    throw RunInterrupted{};
  }
  if (gone()) throw RunInterrupted{};
}

void KeyboardInput::throw_input_ended() {
  cause_ = Cause::hang_up;
  throw RunInterrupted{};
}

bool KeyboardInput::break_pressed() {
  pump(milliseconds{0});
  if (gone()) return true;
  bool pressed = keys_before_break_.has_value();
  keys_before_break_.reset();
  if (pressed) cause_ = Cause::break_key;
  return pressed;
}

Key KeyboardInput::wait_key() {
  // Keys read together are taken together: the screen is sent only when
  // none is left to take, so a paste costs one write, not one per key.
  if (queue_.empty()) display_.flush();
  for (;;) {
    throw_if_interrupted(true);
    auto left = settle_open_sequence();
    if (!queue_.empty()) return take_key();
    if (device_.end_of_input()) throw_input_ended();  // no key can come any more
    pump(std::min({left, idle_wait, until_limit()}));
  }
}

std::string KeyboardInput::poll_key() {
  pump(milliseconds{0});
  auto left = settle_open_sequence();
  // A pause cut short by a lone ESC (or the start of a sequence): wait out
  // what is left of its window, so that the key it is gets polled now.
  while (queue_.empty() && left != milliseconds::max() && !gone()) {
    pump(std::min(left, until_limit()));
    left = settle_open_sequence();
  }
  if (queue_.empty()) return {};
  return take_key().as_poll_result();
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
    throw_if_interrupted(false);
    settle_open_sequence();
    // With the input ended and nothing queued, the sign-off would wait for
    // a key that can no longer come.
    if (device_.end_of_input() && queue_.empty()) throw_input_ended();
    auto now = device_.now();
    if (now >= deadline) return;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1};
    if (pump(std::min({left, idle_wait, until_limit()}))) {
      throw_if_interrupted(false);
      return;  // a key pressed during the pause ends it; the key stays queued
    }
  }
}

void KeyboardInput::discard_queued() {
  pump(milliseconds{0});
  queue_.clear();
  if (keys_before_break_) keys_before_break_ = 0;
}

void KeyboardInput::wait_any_press(milliseconds moment) {
  display_.flush();
  auto deadline = device_.now() + moment;
  while (!connection_lost() && device_.now() < deadline) {
    pump(std::min(std::chrono::duration_cast<milliseconds>(deadline - device_.now()) + milliseconds{1},
                  until_limit()));
  }
  queue_.clear();
  keys_before_break_.reset();
  while (!connection_lost() && queue_.empty() && !keys_before_break_) {
    pump(std::min(idle_wait, until_limit()));
    settle_open_sequence();
  }
  queue_.clear();
  keys_before_break_.reset();
}
