#pragma once
#include <termios.h>

#include <chrono>
#include <string>

#include "connection/line_endings.hpp"
#include "connection/telnet_session.hpp"
#include "console/terminal_device.hpp"
#include "run/run_limits.hpp"

// Which descriptors carry the caller's connection, and how.
struct Connection {
  int in_fd = 0;
  int out_fd = 1;
  bool telnet = false;        // telnet commands are taken out of the input, FF doubled on output
  bool close_at_end = false;  // a descriptor of our own (a door's socket): closed, never shut down
  bool ansi =
      true;  // the terminal takes escape sequences: its modes are reset with them at the end
};

// The caller's connection as the terminal. It is the one owner of the
// terminal's modes: when the input is a terminal it is put in raw mode, the
// output is written without blocking, and both are restored on every way
// out (the destructor, a stop with SIGTSTP, a fatal signal).
class PosixTerminal : public TerminalDevice {
 public:
  // Output that cannot drain for `limits.stall` while the caller sends
  // nothing means the caller is gone. On a telnet connection the requests
  // of the start go out at once.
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
  // The client's report on telnet, else the system's; else the size the
  // terminal gave when asked (assume_window); 0 x 0 when none is known.
  WindowSize window_size() override;

  // What the caller is on. A terminal, a socket and a pipe can answer a
  // question to the terminal; a file or /dev/null cannot.
  enum class Line { terminal, socket, pipe, file };
  Line line() const { return line_; }
  bool telnet() const { return connection_.telnet; }
  // Waits up to `limit` for the telnet client's answers to the requests of
  // the start; what the caller types meanwhile is kept.
  void await_telnet_answers(std::chrono::milliseconds limit);
  // The window to take when neither the client nor the system reports one.
  void assume_window(WindowSize size) { assumed_window_ = size; }
  // The terminal type a telnet client gave; empty when none.
  const std::string& terminal_type() const { return telnet_.terminal_type(); }

 private:
  // Reads what the connection has now into `pending_`, through telnet and
  // the line endings; false at the end of the input or on an error.
  bool read_available();
  void send_without_blocking(std::string_view bytes);
  // Sends the telnet replies that reading produced, between two writes of
  // the screen, never inside one.
  void send_replies();

  Connection connection_;
  std::chrono::milliseconds stall_limit_;
  Line line_ = Line::file;
  bool console_ = false;
  bool input_terminal_ = false;
  bool end_of_input_ = false;
  bool write_failed_ = false;
  bool read_failed_ = false;
  bool sending_ = false;
  termios saved_modes_{};
  termios raw_modes_{};
  bool modes_saved_ = false;
  int saved_flags_ = 0;
  std::string pending_;  // input read while a write waited
  std::string replies_;  // telnet replies not sent yet
  TelnetSession telnet_;
  LineEndings line_endings_;
  WindowSize assumed_window_{};
};
