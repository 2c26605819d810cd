#include "keyboard/keyboard_input.hpp"

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::milliseconds;

// A caller's bytes cross a network and can arrive split: a lone ESC is only
// Esc when nothing follows within this time; an open sequence is given up
// after the longer one.
constexpr milliseconds escape_wait{100};
constexpr milliseconds sequence_wait{1000};
// Wake up this often while waiting, to see notices that have no byte.
constexpr milliseconds idle_wait{500};

milliseconds until(std::chrono::steady_clock::time_point deadline,
                   std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1};
}

}  // namespace

bool KeyboardInput::pump(milliseconds timeout) {
  std::string bytes = device_.read(timeout);
  bool notice = device_.take_break();
  if (notice) note_break();
  // A window change is no key press: the screen is drawn again (or held,
  // when the window became too small), and a pause goes on.
  if (device_.take_redraw()) display_.redraw();
  if (bytes.empty()) return notice;
  last_input_ = device_.now();
  std::vector<KeyEvent>& events = events_;
  events.clear();
  decoder_.feed(bytes, events);
  bool key = decoder_.waiting() != KeyDecoder::Wait::none;
  for (const auto& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::break_key:
        note_break();
        key = true;
        break;
      case KeyEvent::Kind::key:
        queue_.push_back(event.key);
        key = true;
        break;
      case KeyEvent::Kind::position_report:
        reports_.push_back({event.row, event.column});
        break;
    }
  }
  // A report the terminal sent about itself (its cursor, focus, mouse, a
  // colour) is no key press; the start of a sequence that may be one counts as one.
  if (key) deadlines_.key_pressed(last_input_);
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

std::optional<RunEnding> KeyboardInput::interruption() const {
  if (device_.hung_up()) return RunEnding::hang_up;
  if (auto limit = deadlines_.expired(device_.now())) return limit;
  if (keys_before_break_) return RunEnding::break_key;
  return std::nullopt;
}

bool KeyboardInput::caller_gone() const {
  return device_.hung_up() || device_.end_of_input() || deadlines_.expired(device_.now());
}

void KeyboardInput::throw_if_interrupted(bool after_keys_before_it) {
  if (keys_before_break_ && (!after_keys_before_it || *keys_before_break_ == 0)) {
    keys_before_break_.reset();
    throw RunInterrupted{RunEnding::break_key};
  }
  if (device_.hung_up()) throw RunInterrupted{RunEnding::hang_up};
  if (auto limit = deadlines_.expired(device_.now())) throw RunInterrupted{*limit};
}

void KeyboardInput::check_break() {
  pump(milliseconds{0});
  if (auto ending = interruption()) {
    keys_before_break_.reset();
    throw RunInterrupted{*ending};
  }
}

bool KeyboardInput::holds(Want want) const {
  switch (want) {
    case Want::key:
      return !queue_.empty() && !display_.held();
    case Want::settled:
      return !queue_.empty() || decoder_.waiting() == KeyDecoder::Wait::none;
    case Want::answer:
      return !queue_.empty() || keys_before_break_;
    case Want::press:
    case Want::moment:
      return false;
  }
  return false;
}

bool KeyboardInput::wait(Want want, std::optional<Clock::time_point> deadline) {
  bool interruptible = want == Want::key || want == Want::press;
  for (;;) {
    // A minute before a limit the bell sounds; nothing else changes.
    if (deadlines_.take_warning(device_.now())) {
      display_.bell();
      display_.flush();
    }
    if (interruptible) throw_if_interrupted(want == Want::key);
    auto sequence_left = settle_open_sequence();
    if (holds(want)) return true;
    if (interruptible) {
      // With the input ended and nothing queued, no key can come any more.
      if (device_.end_of_input() && queue_.empty()) throw RunInterrupted{RunEnding::hang_up};
    } else if (caller_gone()) {
      return false;
    }
    auto now = device_.now();
    if (deadline && now >= *deadline) return false;
    auto timeout = std::min({sequence_left, idle_wait, deadlines_.until_next(now),
                             deadline ? until(*deadline, now) : milliseconds::max()});
    if (want == Want::settled) timeout = std::min(sequence_left, deadlines_.until_next(now));
    if (pump(timeout) && want == Want::press && !display_.held()) {
      throw_if_interrupted(false);
      return true;  // a key pressed during the pause ends it; the key stays queued
    }
  }
}

Key KeyboardInput::wait_key() {
  // Keys read together are taken together: the screen is sent only when
  // none is left to take, so a paste costs one write, not one per key.
  if (queue_.empty()) display_.flush();
  wait(Want::key);
  return take_key();
}

std::string KeyboardInput::poll_key() {
  pump(milliseconds{0});
  // A pause cut short by a lone ESC (or the start of a sequence): wait out
  // what is left of its window, so that the key it is gets polled now.
  wait(Want::settled);
  if (queue_.empty() || display_.held()) return {};
  return take_key().as_poll_result();
}

void KeyboardInput::pause_seconds(int seconds) {
  constexpr double tick_seconds = 65536.0 / 1193182.0;
  double ticks = std::round(18.0 * seconds + seconds / 5.0);
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ticks * tick_seconds));
  display_.flush();
  pump(milliseconds{0});  // what was typed before the pause is queued, and does not end it
  wait(Want::press, device_.now() + length);
}

void KeyboardInput::discard_queued() {
  pump(milliseconds{0});
  queue_.clear();
  if (keys_before_break_) keys_before_break_ = 0;
}

void KeyboardInput::wait_any_press(milliseconds moment) {
  display_.flush();
  wait(Want::moment, device_.now() + moment);
  queue_.clear();
  keys_before_break_.reset();
  wait(Want::answer);
  queue_.clear();
  keys_before_break_.reset();
}

std::vector<KeyboardInput::PositionReport> KeyboardInput::ask_terminal(std::string_view question,
                                                                       int answers,
                                                                       milliseconds wait) {
  reports_.clear();
  for (int i = 0; i < answers; ++i) decoder_.expect_position_report();
  device_.write(question);
  auto deadline = device_.now() + wait;
  while (static_cast<int>(reports_.size()) < answers && !caller_gone()) {
    auto now = device_.now();
    if (now >= deadline) break;
    pump(std::min(until(deadline, now), idle_wait));
    // A lone ESC typed meanwhile is settled as ever, so that it stays a key.
    settle_open_sequence();
  }
  std::vector<PositionReport> reports;
  reports.swap(reports_);
  return reports;
}
