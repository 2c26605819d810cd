#include "loop/run_loop.hpp"

#include <algorithm>
#include <cmath>

#include "loop/limit_warning.hpp"
#include "loop/terminal_questions.hpp"

namespace {

using std::chrono::milliseconds;

// What else is there at once after a read is read too, up to this many
// reads, before the screen is presented: a burst of reports costs one
// write, and a flood cannot keep the screen from being sent.
constexpr int reads_at_once = 64;

// A telnet client's Are You There is answered in words, where they cover
// no answer, until the next key.
constexpr const char* here = "Yes, the form is here: go on where you were.";

// The bits of an MTTS name (the Mud Terminal Type Standard).
constexpr int mtts_utf8 = 4;

// "MTTS 271": the number, if the name is one.
std::optional<int> mtts_of(const std::string& name) {
  if (name.rfind("MTTS ", 0) != 0 || name.size() < 6) return std::nullopt;
  int value = 0;
  for (char c : name.substr(5)) {
    if (c < '0' || c > '9' || value > 1000000) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

milliseconds until(std::chrono::steady_clock::time_point deadline,
                   std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1};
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
  input_.set_reports_awaited(probe_.asking());
  bool key = false;
  for (int reads = 0; reads < reads_at_once; ++reads) {
    events_.clear();
    device_.read(reads == 0 ? timeout : milliseconds{0}, events_);
    if (events_.empty()) break;
    for (auto& event : events_) key |= absorb(event);
  }
  if (!key) return false;
  deadlines_.key_pressed(device_.now());
  // The idle limit's warning no longer holds, nor the answer to AYT.
  if (warned_of_ == RunEnding::idle_limit || (answered_ayt_ && !warned_of_)) display_->notice({});
  if (warned_of_ == RunEnding::idle_limit) warned_of_.reset();
  answered_ayt_ = false;
  // A caller whose client reports no window, shown that it is too small,
  // has the window measured again at a key: one who enlarged it goes on.
  if (display_->held() && !probe_.window_reported_whole() && !probe_.window_asked())
    ask(true, false);
  return true;
}

// A report the terminal sent about itself (its cursor, focus, mouse, a
// colour) is no key press; the start of a sequence that may be one counts
// as one. True for a key press.
bool RunLoop::absorb(InputEvent& event) {
  auto now = device_.now();
  switch (event.kind) {
    case InputEvent::Kind::data: {
      reports_.clear();
      bool key = input_.type(event.bytes, now, reports_);
      bool answered = false;
      for (const auto& report : reports_) answered |= probe_.answer(report.row, report.column, now);
      if (answered) follow_terminal();
      return key;
    }
    // The keys telnet's commands stand for. Before the form shows, there
    // is no answer for IP to interrupt: it breaks off the run.
    case InputEvent::Kind::interrupt:
      if (starting_) {
        input_.press_break();
      } else {
        input_.push(keys::ctrl_c);
      }
      return true;
    case InputEvent::Kind::erase_character:
      input_.push(keys::backspace);
      return true;
    case InputEvent::Kind::erase_line:
      input_.push(keys::escape);
      return true;
    case InputEvent::Kind::break_key:
      input_.press_break();
      return true;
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
      // The last MTTS name of the list is the one that holds.
      if (auto mtts = mtts_of(event.bytes)) {
        mtts_ = mtts;
        if (*mtts & mtts_utf8) probe_.charset_declared_utf8();
        follow_terminal();
      }
      return false;
    case InputEvent::Kind::charset:
      probe_.charset_agreed(event.bytes == "CP437");
      follow_terminal();
      return false;
    case InputEvent::Kind::are_you_there:
      // Said once until the next key; a warning that shows is answer
      // enough, and is said again.
      if (answered_ayt_) return false;
      display_->notice(warned_of_ ? std::string_view{warning_} : std::string_view{here});
      answered_ayt_ = true;
      return false;
    case InputEvent::Kind::redraw:
      display_->redraw();
      return false;
    case InputEvent::Kind::end_of_input:
      input_ended_ = true;
      return false;
  }
  return false;
}

void RunLoop::follow_terminal() {
  if (probe_.cp437() != told_cp437_) {
    told_cp437_ = probe_.cp437();
    input_.set_cp437(told_cp437_);
    display_->set_cp437(told_cp437_);
  }
  // The window is told once the start has settled, then at each change.
  if (terminal_told_ && probe_.window() != told_window_) {
    told_window_ = probe_.window();
    display_->set_window(told_window_);
  }
}

void RunLoop::ask(bool window, bool charset) {
  std::string questions = probe_.ask(window, charset, device_.now());
  if (!questions.empty()) display_->ask(questions);
}

void RunLoop::answer_timing_marks() {
  if (!input_.mark_in_front()) return;
  // Everything before the mark has been done: its output goes first.
  display_->flush();
  while (input_.mark_in_front()) {
    device_.answer_timing_mark();
    input_.take_mark();
  }
}

// ---- What ends the run ----

std::optional<RunEnding> RunLoop::ending(bool after_keys, bool keys_wanted) const {
  if (input_.break_due(after_keys)) return RunEnding::break_key;
  if (device_.hung_up() || (keys_wanted && input_ended_ && input_.empty()))
    return RunEnding::hang_up;
  return deadlines_.expired(device_.now());
}

bool RunLoop::caller_gone() const {
  return device_.hung_up() || input_ended_ || deadlines_.expired(device_.now());
}

// ---- The waits ----

bool RunLoop::holds(Want want) const {
  switch (want) {
    case Want::key:
      return !input_.empty() && !display_->held();
    case Want::settled:
      return input_.has_key() || !input_.open();
    case Want::answer:
      return input_.has_key() || input_.break_pressed();
    case Want::start:
      return start_settled();
    case Want::press:
    case Want::moment:
      return false;
  }
  return false;
}

bool RunLoop::start_settled() const {
  // A caller who types is there: the connection's answers are not waited
  // for any longer. Nothing more can come after the input ended.
  bool connection_done = !device_.negotiating() || input_.typed() || input_ended_;
  if ((connection_done && probe_.answered()) || input_ended_) return true;
  return device_.now() >= asked_at_ + questions::answer_wait(device_.round_trip());
}

bool RunLoop::wait(Want want, std::optional<Clock::time_point> deadline) {
  bool interruptible = want == Want::key || want == Want::press;
  for (;;) {
    // A minute before a limit the caller is told so in words, with the bell.
    if (auto warning = deadlines_.take_warning(device_.now())) {
      display_->bell();
      warning_ = limit_warning_text(*warning, device_.now());
      display_->notice(warning_);
      warned_of_ = warning->limit;
      answered_ayt_ = false;
    }
    if (interruptible) {
      if (auto ended = ending(want == Want::key, false)) {
        input_.clear_break();
        throw RunInterrupted{*ended};
      }
    }
    auto sequence_left = input_.settle(device_.now(), input_ended_);
    if (holds(want)) return true;
    if (interruptible) {
      // With the input ended and nothing queued, no key can come any more.
      if (auto ended = ending(want == Want::key, true)) throw RunInterrupted{*ended};
    } else if (want == Want::start ? ending(false, false).has_value() : caller_gone()) {
      return false;
    }
    auto now = device_.now();
    if (deadline && now >= *deadline) return false;
    auto timeout = std::min({sequence_left, idle_wait, deadlines_.until_next(now),
                             deadline ? until(*deadline, now) : milliseconds::max()});
    if (want == Want::settled) timeout = std::min(sequence_left, deadlines_.until_next(now));
    if (want == Want::start)
      timeout =
          std::min(timeout, until(asked_at_ + questions::answer_wait(device_.round_trip()), now));
    // The screen is presented once before each wait, whatever came since.
    display_->flush();
    if (pump(timeout) && want == Want::press && !display_->held()) {
      if (auto ended = ending(false, false)) {
        input_.clear_break();
        throw RunInterrupted{*ended};
      }
      return true;  // a key pressed during the pause ends it; the key stays queued
    }
  }
}

void RunLoop::check_break() {
  pump(milliseconds{0});
  if (auto ended = ending(false, false)) {
    input_.clear_break();
    throw RunInterrupted{*ended};
  }
}

Key RunLoop::wait_key() {
  for (;;) {
    answer_timing_marks();
    // Keys read together are taken together: the screen is sent only when
    // none is left to take, so a paste costs one write, not one per key.
    wait(Want::key);
    if (!input_.mark_in_front()) return input_.take_key();
  }
}

std::string RunLoop::poll_key() {
  pump(milliseconds{0});
  // A pause cut short by a lone ESC (or the start of a sequence): wait out
  // what is left of its window, so that the key it is gets polled now.
  wait(Want::settled);
  answer_timing_marks();
  if (input_.empty() || display_->held()) return {};
  return input_.take_key().as_poll_result();
}

void RunLoop::pause_seconds(int seconds) {
  constexpr double tick_seconds = 65536.0 / 1193182.0;
  double ticks = std::round(18.0 * seconds + seconds / 5.0);
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ticks * tick_seconds));
  display_->flush();
  pump(milliseconds{0});  // what was typed before the pause is queued, and does not end it
  wait(Want::press, device_.now() + length);
}

void RunLoop::discard_queued() {
  pump(milliseconds{0});
  // A timing mark among the keys dropped is answered all the same: its
  // client waits for it.
  int marks = input_.discard();
  if (marks > 0) display_->flush();
  for (int i = 0; i < marks; ++i) device_.answer_timing_mark();
}

void RunLoop::wait_any_press(milliseconds moment) {
  display_->flush();
  wait(Want::moment, device_.now() + moment);
  discard_queued();
  input_.clear_break();
  wait(Want::answer);
  discard_queued();
  input_.clear_break();
}

// ---- The start ----

void RunLoop::assume_cp437(bool cp437, bool fixed) {
  probe_.assume_cp437(cp437, fixed);
  told_cp437_ = cp437;
  input_.set_cp437(cp437);
  display_->set_cp437(cp437);
}

std::optional<RunEnding> RunLoop::start(bool ask_window, bool ask_charset) {
  starting_ = true;
  display_->set_starting(true);
  struct Started {
    bool& starting;
    Display* display;
    ~Started() {
      starting = false;
      display->set_starting(false);
    }
  } started{starting_, display_};
  probe_.report_window(device_.window_size());
  ask(ask_window, ask_charset);
  asked_at_ = device_.now();
  // The caller broke off or left: the run ends here, nothing drawn.
  if (!wait(Want::start)) {
    auto ended = ending(false, false);
    input_.clear_break();
    return ended.value_or(RunEnding::hang_up);
  }
  terminal_told_ = true;
  follow_terminal();
  return std::nullopt;
}

RunLoop::Caller RunLoop::caller() const {
  return Caller{probe_.cp437(), probe_.window(), terminal_types_, mtts_};
}

std::optional<RunEnding> RunLoop::wait_while_held() {
  if (!display_->held()) return std::nullopt;
  while (display_->held()) {
    display_->flush();
    pump(std::min(idle_wait, deadlines_.until_next(device_.now())));
    if (auto ended = ending(false, false)) {
      input_.clear_break();
      return ended;
    }
    // Nobody is left to make the window larger.
    if (input_ended_) return RunEnding::hang_up;
  }
  return std::nullopt;  // the keys typed meanwhile are the form's
}
