#pragma once
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/terminal_device.hpp"
#include "keyboard/deadlines.hpp"
#include "keyboard/key_decoder.hpp"
#include "run/run_ending.hpp"
#include "run/run_limits.hpp"

// The keyboard: the queue of keys typed, the Ctrl+Break notice beside it,
// the poll and the pause, and the limits of the run. The screen is flushed
// before every wait. Queries never read input; the waits and check_break do.
class KeyboardInput {
 public:
  using Clock = TerminalDevice::Clock;

  KeyboardInput(TerminalDevice& device, Display& display, bool cp437_input = false,
                const RunLimits& limits = {})
      : device_(device),
        display_(display),
        decoder_(cp437_input),
        deadlines_(limits, device.now()),
        last_input_(device.now()) {}

  // Reads what has arrived; a Ctrl+Break since the last check, a hang-up or
  // a limit that has run out raises RunInterrupted.
  void check_break();

  // What would end the run now, without reading: a break noted and not yet
  // acted on, a hang-up, or a limit that has run out.
  std::optional<RunEnding> interruption() const;
  // Nobody is there to answer: the input ended, the caller hung up or a
  // limit ran out. No final prompt, no waiting.
  bool caller_gone() const;

  // Waits for the next key. A Ctrl+Break or a hang-up during the wait, or an
  // input that ended with no key left, raises RunInterrupted at once.
  Key wait_key();
  // Never waits: "" when no key waits, else the oldest key (one byte, or 0
  // and the scan code).
  std::string poll_key();
  // One tick is 65536/1193182 s; n seconds are 18n + n/5 ticks, rounded.
  // Input arriving during the pause ends it; keys queued before do not.
  void pause_seconds(int seconds);
  void discard_queued();
  // Waits up to `timeout` for input or a notice; true when a key or a break came.
  bool wait_input(std::chrono::milliseconds timeout) { return pump(timeout); }
  // The final prompt's wait: a moment, the queue emptied, then one key
  // press, not echoed. Returns at once when the caller is gone.
  void wait_any_press(std::chrono::milliseconds moment);
  void beep() { display_.bell(); }

  // The terminal's answer to a question about its cursor.
  struct PositionReport {
    int row;
    int column;
  };
  // Sends `question`, which `answers` cursor position reports are to answer,
  // and waits up to `wait` for them. Keys typed before, between or after
  // the answers are queued in their order; the answers never are keys. An
  // answer that comes later still is taken out of the input.
  std::vector<PositionReport> ask_terminal(std::string_view question, int answers,
                                           std::chrono::milliseconds wait);
  // Whether bytes from 80 hex up are CP437 characters (a BBS terminal) or UTF-8.
  void set_cp437_input(bool cp437) { decoder_.set_cp437_input(cp437); }

 private:
  // What a wait waits for.
  enum class Want {
    key,      // a key in the queue; a break counts once the keys before it are taken
    press,    // any input: the pause; a break counts at once
    settled,  // no lone ESC or sequence left open: the poll
    answer,   // a key or a break: the final prompt, which nothing interrupts
    moment,   // only the time given
  };
  // The one wait: reads input until `want` holds or `until` has passed.
  // True when `want` held.
  bool wait(Want want, std::optional<Clock::time_point> until = std::nullopt);
  bool holds(Want want) const;

  // Reads what arrives within `timeout` into the queue; true when a key,
  // the start of one, or a break arrived.
  bool pump(std::chrono::milliseconds timeout);
  // Settles a lone ESC or a broken-off sequence whose time is up; the time
  // left until then, or the longest duration when no sequence is open.
  std::chrono::milliseconds settle_open_sequence();
  // A break ends a wait at once, or only after the keys typed before it:
  // they were pressed first, so a line being edited shows them.
  void throw_if_interrupted(bool after_keys_before_it);
  void note_break();
  Key take_key();

  TerminalDevice& device_;
  Display& display_;
  KeyDecoder decoder_;
  Deadlines deadlines_;
  std::deque<Key> queue_;
  std::vector<KeyEvent> events_;  // what one read decoded to, kept to spare an allocation per read
  std::optional<std::size_t> keys_before_break_;
  std::vector<PositionReport> reports_;
  Clock::time_point last_input_{};  // the last byte, for the ESC and sequence waits
};
