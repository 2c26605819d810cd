#include "loop/run_loop.hpp"

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::milliseconds;

// What else is there at once after a read is read too, up to this many
// reads, before the screen is presented: a burst of reports costs one
// write, and a flood cannot keep the screen from being sent.
constexpr int reads_at_once = 64;

milliseconds until(std::chrono::steady_clock::time_point deadline,
                   std::chrono::steady_clock::time_point now) {
  return std::max(std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1},
                  milliseconds{0});
}

}  // namespace

RunLoop::RunLoop(TerminalDevice& device, Display& display, const RunLimits& limits)
    : device_(device), display_(&display), deadlines_(limits, device.now()) {
  // No write waits past the run's time for a caller who reads nothing.
  device_.set_write_deadline(deadlines_.time_end());
}

// ---- What the events are for ----

bool RunLoop::pump(milliseconds timeout) {
  probe_.expire(device_.now());
  input_.set_reports_awaited(probe_.answers_due());
  input_.set_bound(display_->held() ? keys_kept_while_held : keys_kept);
  bool key = false;
  for (int reads = 0; reads < reads_at_once; ++reads) {
    events_.clear();
    device_.read(reads == 0 ? timeout : milliseconds{0}, events_);
    if (events_.empty()) break;
    for (auto& event : events_) key |= absorb(event);
    // A read that did not fill its buffer took all there was: no second
    // look (a steady key costs a poll, a read and the echo's write).
    if (!device_.more_waiting()) break;
  }
  // Keys past the queue's bound are dropped, with one bell for the stretch.
  if (input_.take_overflow()) display_->bell();
  // A caller whose client reports no window, shown that it is too small,
  // has the window measured again at a key: one who enlarged it goes on.
  if (key && display_->held() && !probe_.window_reported_whole() && !probe_.window_asked())
    ask(true, false);
  return key;
}

// A report the terminal sent about itself (its cursor, focus, mouse, a
// colour) is no key press; the start of a sequence that may be one counts
// as one. True for a key press; each is told where it stands among the
// events, so that an AYT after keys in the same read is answered.
bool RunLoop::absorb(InputEvent& event) {
  auto now = device_.now();
  bool key = true;
  switch (event.kind) {
    case InputEvent::Kind::data: {
      reports_.clear();
      key = input_.type(event.bytes, now, reports_);
      bool answered = false;
      for (const auto& report : reports_) answered |= probe_.answer(report.row, report.column, now);
      if (answered) follow_terminal();
      break;
    }
    // The keys telnet's commands stand for. Before the form shows, there
    // is no answer for IP to interrupt: it breaks off the run.
    case InputEvent::Kind::interrupt:
      if (starting_) {
        input_.press_break();
      } else {
        input_.push(keys::ctrl_c);
      }
      break;
    case InputEvent::Kind::erase_character:
      input_.push(keys::backspace);
      break;
    case InputEvent::Kind::erase_line:
      input_.push(keys::escape);
      break;
    case InputEvent::Kind::break_key:
      input_.press_break();
      break;
    case InputEvent::Kind::timing_mark:
      input_.push_timing_mark();
      return false;
    // A window change is no key press: the screen is drawn again (or held,
    // when the window became too small) at the next present, and a pause goes on.
    case InputEvent::Kind::window:
      probe_.report_window(event.window);
      follow_terminal();
      return false;
    case InputEvent::Kind::terminal_type:
      terminal_types_.push_back(event.bytes);
      // The last declaration of the list is the one that holds.
      if (event.traits) {
        declared_ = event.traits;
        if (declared_->utf8()) probe_.charset_declared_utf8();
        follow_terminal();
      }
      return false;
    case InputEvent::Kind::charset:
      probe_.charset_agreed(event.charset);
      follow_terminal();
      return false;
    case InputEvent::Kind::are_you_there:
      show_notice(notice_.asked_if_there());
      return false;
    case InputEvent::Kind::redraw:
      display_->redraw();
      return false;
    case InputEvent::Kind::end_of_input:
      input_ended_ = true;
      return false;
  }
  if (key) key_pressed();
  return key;
}

void RunLoop::key_pressed() {
  deadlines_.key_pressed(device_.now());
  show_notice(notice_.key_pressed());
}

void RunLoop::show_notice(std::optional<std::string> text) {
  if (text) display_->notice(*text);
}

void RunLoop::follow_terminal() {
  if (probe_.take_charset_change()) {
    input_.set_charset(probe_.charset());
    display_->set_charset(probe_.charset());
  }
  display_->set_repeats(probe_.repeats());
  // The window is told once the start has settled, then at each change.
  if (terminal_told_ && probe_.take_window_change()) display_->set_window(probe_.window());
}

void RunLoop::ask(bool window, bool charset) {
  std::string questions = probe_.ask(window, charset, device_.now());
  if (questions.empty()) return;
  display_->ask(questions);
  asked_terminal_ = true;
}

void RunLoop::answer_timing_marks() {
  if (!input_.mark_in_front()) return;
  // Everything before the mark has been done: its output goes first.
  present();
  while (input_.mark_in_front()) {
    device_.answer_timing_mark();
    input_.take_mark();
  }
}

void RunLoop::present() { display_->flush(); }

// ---- What ends the run ----

std::optional<RunEnding> RunLoop::ending(const Wait& wait) const {
  if (wait.break_ends && input_.break_due(wait.after_keys)) return RunEnding::break_key;
  if (device_.hung_up()) return RunEnding::hang_up;
  if (input_ended_ && (wait.input_ends || (wait.keys_wanted && input_.empty())))
    return RunEnding::hang_up;
  return deadlines_.expired(device_.now());
}

void RunLoop::end(RunEnding ending) {
  input_.clear_break();
  throw RunInterrupted{ending};
}

bool RunLoop::caller_gone() const {
  Wait gone;
  gone.break_ends = false;
  gone.input_ends = true;
  return ending(gone).has_value();
}

// ---- The one wait ----

std::optional<RunEnding> RunLoop::wait(const Wait& wait) {
  auto ended = [&](RunEnding ending) {
    if (wait.raises) end(ending);
    input_.clear_break();
    return ending;
  };
  Wait before_keys = wait;
  before_keys.keys_wanted = false;  // the keys queued are taken before the end of the input counts
  for (;;) {
    // A minute before a limit the caller is told so in words, with the bell.
    if (auto warning = deadlines_.take_warning(device_.now())) {
      display_->bell();
      show_notice(notice_.warn(*warning, device_.now()));
    }
    if (auto now_ended = ending(before_keys)) return ended(*now_ended);
    auto sequence_left = input_.settle(device_.now(), input_ended_);
    answer_timing_marks();
    if (wait.over()) return std::nullopt;
    // With the input ended and nothing queued, no key can come any more.
    if (auto now_ended = ending(wait)) return ended(*now_ended);
    auto now = device_.now();
    if (wait.until && now >= *wait.until) return std::nullopt;
    auto timeout = std::min(sequence_left, deadlines_.until_next(now));
    if (wait.wake_often) timeout = std::min(timeout, idle_wait);
    if (wait.until) timeout = std::min(timeout, until(*wait.until, now));
    if (auto again = wait.look_again()) timeout = std::min(timeout, until(*again, now));
    // The screen is presented once before each wait, whatever came since.
    present();
    if (pump(timeout) && wait.press_ends && !display_->held()) {
      if (auto now_ended = ending(wait)) return ended(*now_ended);
      return std::nullopt;  // a key pressed during the pause ends it; the key stays queued
    }
  }
}

// ---- The form's waits ----

void RunLoop::check_break() {
  pump(milliseconds{0});
  if (auto now_ended = ending(Wait{})) end(*now_ended);
}

Key RunLoop::wait_key() {
  // Keys read together are taken together: the screen is sent only when
  // none is left to take, so a paste costs one write, not one per key.
  Wait key;
  key.over = [this] { return !input_.empty() && !display_->held(); };
  key.raises = key.after_keys = key.keys_wanted = true;
  wait(key);
  return input_.take_key();
}

std::string RunLoop::poll_key() {
  pump(milliseconds{0});
  // A pause cut short by a lone ESC (or the start of a sequence): wait out
  // what is left of its window, so that the key it is gets polled now.
  Wait settled;
  settled.over = [this] { return input_.has_key() || !input_.open(); };
  settled.break_ends = false;
  settled.input_ends = true;
  settled.wake_often = false;
  wait(settled);
  if (input_.empty() || display_->held()) return {};
  return input_.take_key().as_poll_result();
}

void RunLoop::pause_seconds(int seconds) {
  constexpr double tick_seconds = 65536.0 / 1193182.0;
  double ticks = std::round(18.0 * seconds + seconds / 5.0);
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ticks * tick_seconds));
  pump(milliseconds{0});  // what was typed before the pause is queued, and does not end it
  Wait pause;
  pause.until = device_.now() + length;
  pause.raises = pause.press_ends = pause.keys_wanted = true;
  wait(pause);
}

void RunLoop::discard_queued() {
  pump(milliseconds{0});
  // A timing mark among the keys dropped is answered all the same: its
  // client waits for it.
  int marks = input_.discard();
  if (marks > 0) present();
  for (int i = 0; i < marks; ++i) device_.answer_timing_mark();
}

void RunLoop::wait_any_press(milliseconds moment) {
  Wait pause;
  pause.until = device_.now() + moment;
  pause.break_ends = false;
  pause.input_ends = true;
  wait(pause);
  discard_queued();
  input_.clear_break();
  Wait press;
  press.over = [this] { return input_.has_key() || input_.break_pressed(); };
  press.break_ends = false;
  press.input_ends = true;
  wait(press);
  discard_queued();
  input_.clear_break();
}
