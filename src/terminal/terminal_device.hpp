#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input_event.hpp"
#include "terminal/window_size.hpp"

// The caller's terminal as the program talks to it: bytes out, events in.
// The real one is the caller's connection (a terminal, a pipe or a socket,
// telnet or not); tests put a scripted one in its place.
class TerminalDevice {
 public:
  using Clock = std::chrono::steady_clock;
  using WindowSize = ::WindowSize;
  virtual ~TerminalDevice() = default;

  // Sends all of `bytes`. A failure (the caller hung up) is not thrown: it
  // shows in hung_up() and later writes are dropped.
  virtual void write(std::string_view bytes) = 0;
  // Waits up to `timeout` for input or a notice; appends what came, as
  // events, to `events` (nothing on a timeout).
  virtual void read(std::chrono::milliseconds timeout, std::vector<InputEvent>& events) = 0;
  // After a read: whether more may wait to be read at once (the read
  // filled its buffer). A device that cannot tell says yes.
  virtual bool more_waiting() const { return true; }
  virtual Clock::time_point now() const = 0;

  // The caller is gone: SIGHUP, SIGTERM, or a read or write error.
  virtual bool hung_up() const = 0;
  // Standard input and standard output are both a terminal.
  virtual bool is_console() const = 0;

  // The window as the system or the client reports it now; a side of 0 is
  // not known.
  virtual WindowSize window_size() { return {}; }
  // Answers to what the connection asked at its start are still due (a
  // telnet client's).
  virtual bool negotiating() const { return false; }
  // The round trip the line has shown: the time the first answer to the
  // start's requests took, or the system's estimate for a TCP connection.
  virtual std::optional<std::chrono::milliseconds> round_trip() const { return std::nullopt; }
  // The connection asked its peer something at the start and has had
  // neither an answer nor a key back: not even a telnet client's refusal.
  virtual bool silent() const { return false; }
  // Everything before a timing mark has been done and its output sent:
  // the mark is answered now.
  virtual void answer_timing_mark() {}
  // The caller's side agreed (or, with `agreed` false, may yet agree) to
  // tell its terminal type and has not finished telling it (a telnet
  // client's TTYPE list).
  virtual bool terminal_type_pending(bool /*agreed*/) const { return false; }
  // The program shows what the caller types; else the caller's own side
  // does (a telnet client in line mode, ECHO refused).
  virtual bool program_echoes() const { return true; }
  // A prompt waits for the caller: a telnet client that does without
  // suppressed go-aheads is told it is its turn.
  virtual void go_ahead() {}
  // The caller's side does without go-aheads (telnet's SUPPRESS-GO-AHEAD,
  // or no telnet at all): each key comes as it is typed.
  virtual bool go_aheads_suppressed() const { return true; }
  // No write waits for a caller that reads nothing past this (the end of
  // the run's time): what is left of it is dropped.
  virtual void set_write_deadline(std::optional<Clock::time_point>) {}
};
