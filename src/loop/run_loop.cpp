#include "loop/run_loop.hpp"

#include "loop/limit_warning.hpp"

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::milliseconds;

// A caller's bytes cross a network and can arrive split: a lone ESC is only
// Esc when nothing follows within this time; an open sequence is given up
// after the longer one.
constexpr milliseconds escape_wait{100};
constexpr milliseconds sequence_wait{1000};

milliseconds until(std::chrono::steady_clock::time_point deadline,
                   std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1};
}

}  // namespace

RunLoop::RunLoop(TerminalDevice& device, Display& display, const RunLimits& limits)
    : device_(device),
      display_(display),
      deadlines_(limits, device.now()),
      last_input_(device.now()) {}

bool RunLoop::pump(milliseconds timeout) {
  close_expired_questions();
  decoder_.set_reports_awaited(question_open());
  events_.clear();
  device_.read(timeout, events_);
  bool key = false;
  for (auto& event : events_) key |= absorb(event);
  if (!key) return false;
  deadlines_.key_pressed(device_.now());
  // The idle limit's warning no longer holds.
  if (warned_of_ == RunEnding::idle_limit) {
    display_.notice({});
    warned_of_.reset();
  }
  // A caller whose client reports no window, shown that it is too small,
  // has the window measured again at a key: one who enlarged it goes on.
  if (display_.held() && !reported_.whole() && !window_asked_) ask(true, false);
  return true;
}

// A report the terminal sent about itself (its cursor, focus, mouse, a
// colour) is no key press; the start of a sequence that may be one counts
// as one. True for a key press.
bool RunLoop::absorb(InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::data: {
      last_input_ = device_.now();
      key_events_.clear();
      decoder_.feed(event.bytes, key_events_);
      bool key = decoder_.waiting() != KeyDecoder::Wait::none;
      for (const auto& decoded : key_events_) {
        switch (decoded.kind) {
          case KeyEvent::Kind::break_key:
            note_break();
            key = true;
            break;
          case KeyEvent::Kind::key:
            queue_key(decoded.key);
            key = true;
            break;
          case KeyEvent::Kind::position_report:
            answer(decoded.row, decoded.column);
            break;
        }
      }
      return key;
    }
    // The keys telnet's commands stand for. Before the form shows, there
    // is no answer for IP to interrupt: it breaks off the run.
    case InputEvent::Kind::interrupt:
      if (starting_) {
        note_break();
      } else {
        queue_key(keys::ctrl_c);
      }
      return true;
    case InputEvent::Kind::erase_character:
      queue_key(keys::backspace);
      return true;
    case InputEvent::Kind::erase_line:
      queue_key(keys::escape);
      return true;
    case InputEvent::Kind::break_key:
      note_break();
      return true;
    case InputEvent::Kind::timing_mark:
      queue_.push_back({Key{}, true});
      return false;
    // A window change is no key press: the screen is drawn again (or held,
    // when the window became too small), and a pause goes on.
    case InputEvent::Kind::window:
      reported_ = event.window;
      update_window();
      return false;
    case InputEvent::Kind::terminal_type:
      caller_.type = event.bytes;
      return false;
    case InputEvent::Kind::redraw:
      display_.redraw();
      return false;
    case InputEvent::Kind::end_of_input:
      input_ended_ = true;
      return false;
  }
  return false;
}

void RunLoop::queue_key(Key key) {
  typed_ = true;
  queue_.push_back({key, false});
}

milliseconds RunLoop::settle_open_sequence() {
  auto wait = decoder_.waiting();
  if (wait == KeyDecoder::Wait::none) return milliseconds::max();
  auto limit = wait == KeyDecoder::Wait::escape ? escape_wait : sequence_wait;
  auto waited = std::chrono::duration_cast<milliseconds>(device_.now() - last_input_);
  if (waited < limit && !input_ended_) return limit - waited;
  key_events_.clear();
  decoder_.expire(key_events_);
  for (const auto& event : key_events_) queue_key(event.key);
  return milliseconds::max();
}

void RunLoop::note_break() {
  if (!keys_before_break_) keys_before_break_ = queue_.size();
}

Key RunLoop::take_key() {
  Key key = queue_.front().key;
  queue_.pop_front();
  if (keys_before_break_ && *keys_before_break_ > 0) --*keys_before_break_;
  return key;
}

void RunLoop::answer_timing_marks() {
  if (queue_.empty() || !queue_.front().timing_mark) return;
  // Everything before the mark has been done: its output goes first.
  display_.flush();
  while (!queue_.empty() && queue_.front().timing_mark) {
    device_.answer_timing_mark();
    take_key();
  }
}

std::optional<RunEnding> RunLoop::take_ending() {
  if (keys_before_break_) {
    keys_before_break_.reset();
    return RunEnding::break_key;
  }
  if (device_.hung_up()) return RunEnding::hang_up;
  return deadlines_.expired(device_.now());
}

std::optional<RunEnding> RunLoop::interruption() const {
  if (device_.hung_up()) return RunEnding::hang_up;
  if (auto limit = deadlines_.expired(device_.now())) return limit;
  if (keys_before_break_) return RunEnding::break_key;
  return std::nullopt;
}

bool RunLoop::caller_gone() const {
  return device_.hung_up() || input_ended_ || deadlines_.expired(device_.now());
}

void RunLoop::throw_if_interrupted(bool after_keys_before_it) {
  if (keys_before_break_ && (!after_keys_before_it || *keys_before_break_ == 0)) {
    keys_before_break_.reset();
    throw RunInterrupted{RunEnding::break_key};
  }
  if (device_.hung_up()) throw RunInterrupted{RunEnding::hang_up};
  if (auto limit = deadlines_.expired(device_.now())) throw RunInterrupted{*limit};
}

void RunLoop::check_break() {
  pump(milliseconds{0});
  if (auto ending = interruption()) {
    keys_before_break_.reset();
    throw RunInterrupted{*ending};
  }
}

bool RunLoop::holds(Want want) const {
  auto a_key = [&] {
    return std::any_of(queue_.begin(), queue_.end(),
                       [](const Queued& q) { return !q.timing_mark; });
  };
  switch (want) {
    case Want::key:
      return !queue_.empty() && !display_.held();
    case Want::settled:
      return a_key() || decoder_.waiting() == KeyDecoder::Wait::none;
    case Want::answer:
      return a_key() || keys_before_break_;
    case Want::press:
    case Want::moment:
      return false;
  }
  return false;
}

bool RunLoop::wait(Want want, std::optional<Clock::time_point> deadline) {
  bool interruptible = want == Want::key || want == Want::press;
  for (;;) {
    // A minute before a limit the caller is told so in words, with the bell.
    if (auto warning = deadlines_.take_warning(device_.now())) {
      display_.bell();
      display_.notice(limit_warning_text(*warning, device_.now()));
      warned_of_ = warning->limit;
      display_.flush();
    }
    if (interruptible) throw_if_interrupted(want == Want::key);
    auto sequence_left = settle_open_sequence();
    if (holds(want)) return true;
    if (interruptible) {
      // With the input ended and nothing queued, no key can come any more.
      if (input_ended_ && queue_.empty()) throw RunInterrupted{RunEnding::hang_up};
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

Key RunLoop::wait_key() {
  for (;;) {
    answer_timing_marks();
    // Keys read together are taken together: the screen is sent only when
    // none is left to take, so a paste costs one write, not one per key.
    if (queue_.empty()) display_.flush();
    wait(Want::key);
    if (!queue_.front().timing_mark) return take_key();
  }
}

std::string RunLoop::poll_key() {
  pump(milliseconds{0});
  // A pause cut short by a lone ESC (or the start of a sequence): wait out
  // what is left of its window, so that the key it is gets polled now.
  wait(Want::settled);
  answer_timing_marks();
  if (queue_.empty() || display_.held()) return {};
  return take_key().as_poll_result();
}

void RunLoop::pause_seconds(int seconds) {
  constexpr double tick_seconds = 65536.0 / 1193182.0;
  double ticks = std::round(18.0 * seconds + seconds / 5.0);
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ticks * tick_seconds));
  display_.flush();
  pump(milliseconds{0});  // what was typed before the pause is queued, and does not end it
  wait(Want::press, device_.now() + length);
}

void RunLoop::discard_queued() {
  pump(milliseconds{0});
  // A timing mark among the keys dropped is answered all the same: its
  // client waits for it.
  bool marks =
      std::any_of(queue_.begin(), queue_.end(), [](const Queued& q) { return q.timing_mark; });
  if (marks) display_.flush();
  for (const Queued& queued : queue_) {
    if (queued.timing_mark) device_.answer_timing_mark();
  }
  queue_.clear();
  if (keys_before_break_) keys_before_break_ = 0;
}

void RunLoop::wait_any_press(milliseconds moment) {
  display_.flush();
  wait(Want::moment, device_.now() + moment);
  discard_queued();
  keys_before_break_.reset();
  wait(Want::answer);
  discard_queued();
  keys_before_break_.reset();
}
