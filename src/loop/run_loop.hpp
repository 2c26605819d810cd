#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "keyboard/key_source.hpp"
#include "loop/deadlines.hpp"
#include "loop/input_queue.hpp"
#include "loop/terminal_probe.hpp"
#include "run/run_ending.hpp"
#include "run/run_limits.hpp"
#include "terminal/terminal_device.hpp"

// The one place a run waits. Every wait (a key for an answer, the
// sign-off's pause, the start, a window too small, the final prompt) reads
// the caller's events, hands each to the piece it is for (typed bytes and
// the keys telnet's commands stand for to the input queue, the window
// reports and the answers to the terminal's questions to the probe), keeps
// the run's limits, and presents the screen once before it blocks: however
// many reports a read brought, one write. What ends the run is said in one
// place (ending), in one order, for every wait.
class RunLoop : public KeySource {
 public:
  using Clock = TerminalDevice::Clock;

  RunLoop(TerminalDevice& device, Display& display, const RunLimits& limits = {});

  // ---- The start: what the caller's terminal is ----

  struct Caller {
    bool cp437 = false;
    WindowSize window{80, 25};
    std::vector<std::string> types;  // the names a telnet client gave, in its order
    // What the client's MTTS name ("MTTS n") says of its terminal: a bit
    // field (1 ANSI, 4 UTF-8, 64 a screen reader), when it gave one.
    std::optional<int> mtts;
  };
  // What the terminal takes until it says otherwise (the character set a
  // caller of this kind most likely has), or for good when `fixed`.
  void assume_cp437(bool cp437, bool fixed);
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
  // run ended meanwhile.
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

 private:
  // What a wait waits for.
  enum class Want {
    key,      // a key in the queue; a break counts once the keys before it are taken
    press,    // any input: the pause; a break counts at once
    settled,  // no lone ESC or sequence left open: the poll
    answer,   // a key or a break: the final prompt, which nothing interrupts
    moment,   // only the time given
    start,    // the start's answers
  };

  // Wake up this often while waiting, to see notices that have no byte.
  static constexpr std::chrono::milliseconds idle_wait{500};

  // What ends the run now, if anything, in one order: a break (once the
  // keys before it are taken, where `after_keys`), the caller gone (hung
  // up; or, where `keys_wanted`, the input ended with no key left), a
  // limit run out.
  std::optional<RunEnding> ending(bool after_keys, bool keys_wanted) const;
  bool wait(Want want, std::optional<Clock::time_point> until = std::nullopt);
  bool holds(Want want) const;
  bool start_settled() const;
  // Reads what arrives within `timeout`, and what else is there at once;
  // true when a key, the start of one, or a break arrived.
  bool pump(std::chrono::milliseconds timeout);
  bool absorb(InputEvent& event);
  // The window and character set found told to the display, when they changed.
  void follow_terminal();
  void ask(bool window, bool charset);
  // Timing marks at the front of the queue: everything before them is done.
  void answer_timing_marks();

  TerminalDevice& device_;
  Display* display_;
  InputQueue input_;
  TerminalProbe probe_;
  Deadlines deadlines_;
  std::vector<InputEvent> events_;  // one read's events, kept to spare an allocation per read
  std::vector<InputQueue::CursorReport> reports_;
  std::vector<std::string> terminal_types_;
  std::optional<int> mtts_;
  bool input_ended_ = false;
  bool starting_ = false;       // the start is under way
  bool terminal_told_ = false;  // the start settled: the display follows the terminal
  WindowSize told_window_{};
  bool told_cp437_ = false;
  Clock::time_point asked_at_{};
  std::optional<RunEnding> warned_of_;  // the limit whose warning shows
  std::string warning_;                 // its words
  bool answered_ayt_ = false;           // the answer to AYT shows
};
