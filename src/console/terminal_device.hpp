#pragma once
#include <chrono>
#include <string>
#include <string_view>

// The terminal the program talks to: a byte stream in each direction plus the
// notices that arrive beside it. The real one is the process's standard input
// and output; tests put a scripted one in its place.
class TerminalDevice {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~TerminalDevice() = default;

  // Sends all of `bytes`. A failure (the caller hung up) is not thrown: it
  // shows in hung_up() and later writes are dropped.
  virtual void write(std::string_view bytes) = 0;
  // Waits up to `timeout` for input or a notice; returns the bytes read,
  // empty on a timeout or a notice.
  virtual std::string read(std::chrono::milliseconds timeout) = 0;
  virtual Clock::time_point now() const = 0;

  virtual bool end_of_input() const = 0;
  // Hang-up: SIGHUP, SIGTERM, or a read or write error on the connection.
  virtual bool hung_up() const = 0;
  // SIGINT or SIGQUIT arrived since last asked: they stand for Ctrl+Break.
  virtual bool take_break() = 0;
  // The terminal was handed back after a stop and must be drawn again.
  virtual bool take_redraw() = 0;
  // Standard input and standard output are both a terminal.
  virtual bool is_console() const = 0;

  // The window's size as the system reports it; 0 x 0 when unknown.
  struct WindowSize {
    int columns = 0;
    int rows = 0;
  };
  virtual WindowSize window_size() { return {}; }
};
