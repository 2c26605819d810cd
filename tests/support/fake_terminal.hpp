#pragma once
#include <deque>
#include <string>

#include "console/terminal_device.hpp"

// A scripted terminal: input comes in the chunks queued, time only moves
// when a read waits, and everything written is kept.
class FakeTerminal : public TerminalDevice {
 public:
  void type(std::string bytes) { input_.push_back(std::move(bytes)); }
  void press_break() { break_ = true; }
  void end_input() { end_after_input_ = true; }
  void hang_up() { hung_up_ = true; }
  void set_console(bool console) { console_ = console; }

  void write(std::string_view bytes) override { output += bytes; }
  std::string read(std::chrono::milliseconds timeout) override;
  Clock::time_point now() override { return now_; }
  bool end_of_input() const override { return end_of_input_; }
  bool hung_up() const override { return hung_up_; }
  bool take_break() override;
  bool take_redraw() override { return false; }
  bool is_console() const override { return console_; }

  std::string output;
  // How long the reads waited in all, in virtual time.
  std::chrono::milliseconds waited{0};

 private:
  std::deque<std::string> input_;
  Clock::time_point now_{};
  bool break_ = false;
  bool end_after_input_ = false;
  bool end_of_input_ = false;
  bool hung_up_ = false;
  bool console_ = true;
};
