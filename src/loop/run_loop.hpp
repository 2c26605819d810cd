#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "keyboard/key_source.hpp"
#include "loop/deadlines.hpp"
#include "loop/input_queue.hpp"
#include "loop/notice_row.hpp"
#include "loop/terminal_probe.hpp"
#include "run/run_ending.hpp"
#include "run/run_limits.hpp"
#include "terminal/charset.hpp"
#include "terminal/terminal_device.hpp"
#include "terminal/terminal_traits.hpp"

// The one place a run waits. Every wait (a key for an answer, the
// sign-off's pause, the start, a window too small, the final prompt) is
// the one wait, given what it waits for: it reads the caller's events,
// hands each to the piece it is for (typed bytes and the keys telnet's
// commands stand for to the input queue, the window reports and the
// answers to the terminal's questions to the probe, what a wait must say
// to the notice row), keeps the run's limits, and presents the screen once
// before it blocks: however many reports a read brought, one write. What
// ends the run is said in one place (ending), in one order, for every wait.
class RunLoop : public KeySource {
 public:
  using Clock = TerminalDevice::Clock;

  RunLoop(TerminalDevice& device, Display& display, const RunLimits& limits = {});

  // ---- The start: what the caller's terminal is (run_start.cpp) ----

  struct Caller {
    Charset charset = Charset::utf8;
    WindowSize window{80, 25};
    std::vector<std::string> types;  // the names a telnet client gave, in its order
    // What the client declared of its terminal (an MTTS name), when it did.
    std::optional<TerminalTraits> declared;
  };
  // What the terminal takes until it says otherwise (the character set a
  // caller of this kind most likely has), or for good when `fixed`.
  void assume_charset(Charset charset, bool fixed);
  // Asks what is wanted (beside what the connection asks at its start, in
  // the same write) and waits until the start has settled: the
  // connection's answers are in (or the caller types), and the questions
  // are answered or the wait the line's round trip allows is over. A break
  // or a hang-up meanwhile ends it at once, and is returned. From then on
  // the screen is drawn, for the window and character set found.
  std::optional<RunEnding> start(bool ask_window, bool ask_charset);
  Caller caller() const;
  // While the window is too small for the form: waits until it is large
  // enough (the keys typed meanwhile kept for the form), or returns how the
  // run ended meanwhile: a hang-up as soon as the input ends, whatever is
  // queued, since nobody is left to make the window larger.
  std::optional<RunEnding> wait_while_held();
  // The screen the waits present from now on: the form the start found
  // the caller's terminal takes.
  void show_on(Display& display) { display_ = &display; }

  // ---- The form's waits ----

  // Reads what has arrived; a Ctrl+Break since the last check, a hang-up or
  // a limit that has run out raises RunInterrupted.
  void check_break();
  // Nobody is there to answer: the input ended, the caller hung up or a
  // limit ran out. No final prompt, no waiting.
  bool caller_gone() const;

  // The next key; a Ctrl+Break or a hang-up during the wait, or an input
  // that ended with no key left, raises RunInterrupted at once.
  Key wait_key() override;
  void beep() override { display_->bell(); }
  void prompt() override { display_->prompt(); }
  void say(std::string_view words) override { show_notice(notice_.say(words)); }
  // Never waits: "" when no key waits, else the oldest key (one byte, or 0
  // and the scan code).
  std::string poll_key();
  // One tick is 65536/1193182 s; n seconds are 18n + n/5 ticks, rounded.
  // Input arriving during the pause ends it; keys queued before do not.
  void pause_seconds(int seconds);
  void discard_queued();
  // The final prompt's wait: a moment, the queue emptied, then one key
  // press, not echoed. Returns at once when the caller is gone.
  void wait_any_press(std::chrono::milliseconds moment);
  // The screen sent as it stands, where no wait follows (the run's end).
  // The terminal was asked something (its cursor moved, a mark written).
  bool asked_terminal() const { return asked_terminal_; }
  void present();

 private:
  // What one wait waits for, and how what ends the run meanwhile ends it.
  struct Wait {
    std::function<bool()> over = [] { return false; };  // what it waits for
    std::optional<Clock::time_point> until;             // when it gives up
    // When to look at `over` again at the latest (the start's wait, which
    // the line's round trip may lengthen), beside the reads and the limits.
    std::function<std::optional<Clock::time_point>()> look_again = [] { return std::nullopt; };
    bool raises = false;       // what ends the run is raised as RunInterrupted, else returned
    bool break_ends = true;    // a break ends it (not the poll, nor the final prompt's)
    bool after_keys = false;   // a break counts once the keys before it are taken
    bool keys_wanted = false;  // an input that ended with no key left ends it
    bool input_ends = false;   // an input that ended ends it, whatever is queued
    bool press_ends = false;   // a key pressed meanwhile ends it (the pause)
    bool wake_often = true;    // wakes every idle_wait to see notices that have no byte
  };

  // Wake up this often while waiting, to see notices that have no byte.
  static constexpr std::chrono::milliseconds idle_wait{500};
  // The keys the queue holds at most: while the window is too small for the
  // form nothing takes them, and a few KiB are kept; else far more than an
  // application's answers.
  static constexpr std::size_t keys_kept_while_held = std::size_t{4} * 1024;
  static constexpr std::size_t keys_kept = std::size_t{64} * 1024;

  // What ends the run now during `wait`, if anything, in one order: a break
  // (once the keys before it are taken, where the wait says so), the caller
  // gone (hung up; or the input ended, as the wait says), a limit run out.
  std::optional<RunEnding> ending(const Wait& wait) const;
  // Ends the run as `ending` says: the break is cleared, and RunInterrupted raised.
  [[noreturn]] void end(RunEnding ending);
  // Waits as `wait` says: nothing once it is over or its time is up, the
  // ending when the run ended meanwhile (raised instead where it says so).
  std::optional<RunEnding> wait(const Wait& wait);
  // Reads what arrives within `timeout`, and what else is there at once;
  // true when a key, the start of one, or a break arrived.
  bool pump(std::chrono::milliseconds timeout);
  bool absorb(InputEvent& event);
  void key_pressed();
  void show_notice(std::optional<std::string> text);
  // The window and character set found told to the display, when they changed.
  void follow_terminal();
  void ask(bool window, bool charset);
  bool start_settled() const;
  // Timing marks at the front of the queue: everything before them is done.
  void answer_timing_marks();

  TerminalDevice& device_;
  Display* display_;
  InputQueue input_;
  TerminalProbe probe_;
  Deadlines deadlines_;
  NoticeRow notice_;
  std::vector<InputEvent> events_;  // one read's events, kept to spare an allocation per read
  std::vector<InputQueue::CursorReport> reports_;
  std::vector<std::string> terminal_types_;
  std::optional<TerminalTraits> declared_;
  bool input_ended_ = false;
  bool starting_ = false;       // the start is under way
  bool terminal_told_ = false;  // the start settled: the display follows the terminal
  bool asked_terminal_ = false;
  Clock::time_point asked_at_{};
};
