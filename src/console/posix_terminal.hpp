#pragma once
#include "console/terminal_device.hpp"

// The process's standard input and output as the terminal. It is the one
// owner of the terminal's modes: when standard input is a terminal it is put
// in raw mode, and the modes are restored on every way out (the destructor,
// SIGTERM and SIGHUP through the form's ending, a stop with SIGTSTP, a fatal
// signal). Signal handlers only record and wake the waiting read; the one
// exception is the fatal and stop path, which restores with
// async-signal-safe calls before the process stops or dies.
class PosixTerminal : public TerminalDevice {
 public:
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void write(std::string_view bytes) override;
  std::string read(std::chrono::milliseconds timeout) override;
  Clock::time_point now() override { return Clock::now(); }
  bool end_of_input() const override { return end_of_input_; }
  bool hung_up() const override;
  bool take_break() override;
  bool take_redraw() override;
  bool is_console() const override { return console_; }

 private:
  bool console_ = false;
  bool end_of_input_ = false;
  bool write_failed_ = false;
  bool read_failed_ = false;
};
