#pragma once
#include <termios.h>

#include <chrono>
#include <string>

#include "connection/line_endings.hpp"
#include "connection/telnet_filter.hpp"
#include "console/run_limits.hpp"
#include "console/terminal_device.hpp"

// Which descriptors carry the caller's connection, and how.
struct Connection {
  int in_fd = 0;
  int out_fd = 1;
  bool telnet = false;        // telnet commands are taken out of the input, FF doubled on output
  bool close_at_end = false;  // a descriptor of our own (a door's socket): closed, never shut down
};

// The caller's connection as the terminal. It is the one owner of the
// terminal's modes: when the input is a terminal it is put in raw mode, the
// output is written without blocking, and both are restored on every way
// out (the destructor, a stop with SIGTSTP, a fatal signal).
class PosixTerminal : public TerminalDevice {
 public:
  // Output that cannot drain for `limits.stall` while the caller sends
  // nothing means the caller is gone.
  explicit PosixTerminal(Connection connection = {}, const RunLimits& limits = {});
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void write(std::string_view bytes) override;
  std::string read(std::chrono::milliseconds timeout) override;
  Clock::time_point now() const override { return Clock::now(); }
  bool end_of_input() const override { return end_of_input_; }
  bool hung_up() const override;
  bool take_break() override;
  bool take_redraw() override;
  bool is_console() const override { return console_; }
  WindowSize window_size() override;

 private:
  // Reads what the connection has now into `pending_`, through the telnet
  // filter; false at the end of the input or on an error.
  bool read_available();
  void send_without_blocking(std::string_view bytes);

  Connection connection_;
  std::chrono::milliseconds stall_limit_;
  bool console_ = false;
  bool input_terminal_ = false;
  bool end_of_input_ = false;
  bool write_failed_ = false;
  bool read_failed_ = false;
  bool window_reported_ = false;
  termios saved_modes_{};
  termios raw_modes_{};
  bool modes_saved_ = false;
  int saved_flags_ = 0;
  std::string pending_;  // input read while a write waited
  TelnetFilter telnet_;
  LineEndings line_endings_;
};
