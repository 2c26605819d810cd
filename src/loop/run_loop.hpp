#pragma once
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "keyboard/key_decoder.hpp"
#include "keyboard/key_source.hpp"
#include "loop/deadlines.hpp"
#include "run/run_ending.hpp"
#include "run/run_limits.hpp"
#include "terminal/terminal_device.hpp"

// The one place a run waits. It reads the caller's events, turns typed
// bytes into keys (once, through the key decoder), keeps the keys in a
// queue in the order they came (with the timing marks among them), hands
// a cursor report to the question it answers, follows what the caller's
// terminal is found to be (its window and its character set, told to the
// display as they become known) and keeps the run's limits. Every wait
// (a key for an answer, the sign-off's pause, the start, a window too
// small, the final prompt) is a wait here for events and deadlines; the
// screen is sent before each.
class RunLoop : public KeySource {
 public:
  using Clock = TerminalDevice::Clock;

  RunLoop(TerminalDevice& device, Display& display, const RunLimits& limits = {});

  // ---- The start: what the caller's terminal is ----

  struct Caller {
    bool cp437 = false;
    WindowSize window{80, 25};
    std::string type;  // the name a telnet client gave
  };
  // What the terminal takes until it says otherwise (the character set a
  // caller of this kind most likely has), or for good when `fixed`.
  void assume_cp437(bool cp437, bool fixed);
  // Asks what is wanted in one write (beside what the connection asks at
  // its start) and waits until the start has settled: the connection's
  // answers are in (or the caller types), and the questions are answered
  // or the wait the line's round trip allows is over. A break or a hang-up
  // meanwhile ends it at once, and is returned.
  std::optional<RunEnding> start(bool ask_window, bool ask_charset);
  const Caller& caller() const { return caller_; }
  // While the window is too small for the form: waits until it is large
  // enough (the keys typed meanwhile answer nothing), or returns how the
  // run ended meanwhile.
  std::optional<RunEnding> wait_while_held();

  // ---- The form's waits ----

  // Reads what has arrived; a Ctrl+Break since the last check, a hang-up or
  // a limit that has run out raises RunInterrupted.
  void check_break();
  // What would end the run now, without reading.
  std::optional<RunEnding> interruption() const;
  // Nobody is there to answer: the input ended, the caller hung up or a
  // limit ran out. No final prompt, no waiting.
  bool caller_gone() const;

  // The next key; a Ctrl+Break or a hang-up during the wait, or an input
  // that ended with no key left, raises RunInterrupted at once.
  Key wait_key() override;
  void beep() override { display_.bell(); }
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
  };
  // One item of the queue: a key, or a timing mark to answer once every
  // key before it has been taken and the screen sent.
  struct Queued {
    Key key;
    bool timing_mark = false;
  };

  // Wake up this often while waiting, to see notices that have no byte.
  static constexpr std::chrono::milliseconds idle_wait{500};

  bool wait(Want want, std::optional<Clock::time_point> until = std::nullopt);
  bool holds(Want want) const;
  // Reads what arrives within `timeout`; true when a key, the start of
  // one, or a break arrived.
  bool pump(std::chrono::milliseconds timeout);
  bool absorb(InputEvent& event);
  void queue_key(Key key);
  std::chrono::milliseconds settle_open_sequence();
  void throw_if_interrupted(bool after_keys_before_it);
  void note_break();
  Key take_key();
  // Timing marks at the front of the queue: everything before them is done.
  void answer_timing_marks();

  // What ends a wait of the start at once: a break (taken), a hang-up or
  // a limit.
  std::optional<RunEnding> take_ending();

  // The questions (caller_terminal.cpp).
  void ask(bool window, bool charset);
  void answer(int row, int column);
  void close_expired_questions();
  bool question_open() const { return window_asked_ || charset_asked_; }
  // The window as it is known: each side as reported, else as measured,
  // else 80 or 25; told to the display once the start has settled.
  void update_window();

  TerminalDevice& device_;
  Display& display_;
  KeyDecoder decoder_;
  Deadlines deadlines_;
  std::deque<Queued> queue_;
  std::vector<InputEvent> events_;  // one read's events, kept to spare an allocation per read
  std::vector<KeyEvent> key_events_;
  std::optional<std::size_t> keys_before_break_;
  Clock::time_point last_input_{};  // the last byte, for the ESC and sequence waits
  bool input_ended_ = false;
  bool typed_ = false;  // a key came: the caller is there, whatever else is still due

  Caller caller_;
  bool charset_fixed_ = false;
  WindowSize reported_{};  // by the system or the client
  WindowSize measured_{};  // by the window question
  bool window_told_ = false;
  bool starting_ = false;                           // the start is under way
  std::optional<RunEnding> warned_of_;              // the limit whose warning shows
  std::optional<Clock::time_point> window_asked_;   // the window question is open
  std::optional<Clock::time_point> charset_asked_;  // the character-set question is open
};
