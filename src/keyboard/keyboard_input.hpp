#pragma once
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "keyboard/key_decoder.hpp"
#include "console/terminal_device.hpp"

// The keyboard: the queue of keys typed, the Ctrl+Break notice beside it,
// the poll and the pause. The screen is flushed before every wait.
class KeyboardInput {
 public:
  using Clock = TerminalDevice::Clock;

  KeyboardInput(TerminalDevice& device, Display& display, bool cp437_input = false)
      : device_(device),
        display_(display),
        decoder_(cp437_input, !device.input_is_terminal()),
        last_input_(device.now()),
        last_key_(last_input_) {}

  // Why the run was interrupted.
  enum class Cause { break_key, hang_up, time_limit, idle_limit };

  // A door's limits, measured on the device's clock from now: the run ends
  // as a hang-up does once `time_left` has passed, or after `idle` with no
  // key from the caller.
  void set_limits(std::optional<Clock::duration> time_left, std::optional<Clock::duration> idle);

  // True once after each Ctrl+Break, and from a hang-up or a limit on.
  bool break_pressed();
  // The connection is gone, input ended or a limit was reached: no final
  // prompt, no waiting.
  bool connection_lost();
  // What ended the run, once a break, a hang-up or a limit has.
  Cause cause() const { return cause_; }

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
  // Waits up to `timeout` for input or a notice; true when any came.
  bool wait_input(std::chrono::milliseconds timeout) { return pump(timeout); }
  // The final prompt's wait: a moment, the queue emptied, then one key
  // press, not echoed. Returns at once when the connection is gone.
  void wait_any_press(std::chrono::milliseconds moment);
  void beep() { display_.bell(); }

 private:
  // Reads what arrives within `timeout` into the queue; true when a key,
  // the start of one, or a notice arrived.
  bool pump(std::chrono::milliseconds timeout);
  // Settles a lone ESC or a broken-off sequence whose time is up; the time
  // left until then, or nothing when no sequence is open.
  std::chrono::milliseconds settle_open_sequence();
  // A break ends a wait at once, but only after the keys typed before it:
  // they were pressed first, so a line being edited shows them.
  void throw_if_interrupted(bool after_keys_before_it);
  void note_break();
  Key take_key();
  // A hang-up or a limit: the run is to end as a hang-up does.
  bool gone();
  [[noreturn]] void throw_input_ended();
  // How long a wait may last before the next limit falls due.
  std::chrono::milliseconds until_limit();

  TerminalDevice& device_;
  Display& display_;
  KeyDecoder decoder_;
  std::deque<Key> queue_;
  std::vector<KeyEvent> events_;  // what one read decoded to, kept to spare an allocation per read
  std::optional<std::size_t> keys_before_break_;
  Clock::time_point last_input_{};  // the last byte, for the ESC and sequence waits
  Clock::time_point last_key_{};    // the last key, for the idle limit
  std::optional<Clock::time_point> deadline_;
  std::optional<Clock::duration> idle_limit_;
  Cause cause_ = Cause::break_key;
};
