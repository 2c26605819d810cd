#pragma once
#include <chrono>
#include <deque>
#include <string>

#include "console/terminal_device.hpp"

// A scripted terminal: input arrives in the chunks given, each after its
// delay in virtual time; time moves only while a read waits. Everything
// written is kept.
class FakeTerminal : public TerminalDevice {
 public:
  void type(std::string bytes) { type_after(std::chrono::milliseconds(0), std::move(bytes)); }
  void type_after(std::chrono::milliseconds delay, std::string bytes) {
    input_.push_back({delay, std::move(bytes)});
  }
  void press_break() { break_ = true; }
  // A window change after `delay`, in line with the input.
  void resize_after(std::chrono::milliseconds delay) { input_.push_back({delay, {}, true}); }
  void end_input() { end_after_input_ = true; }
  void hang_up() { hung_up_ = true; }
  void set_console(bool console) { console_ = console; }
  void set_window(WindowSize size) { window_ = size; }
  WindowSize window_size() override { return window_; }

  void write(std::string_view bytes) override {
    output += bytes;
    ++writes_;
  }
  int writes() const { return writes_; }
  std::string read(std::chrono::milliseconds timeout) override;
  Clock::time_point now() const override { return now_; }
  bool end_of_input() const override { return end_of_input_; }
  bool hung_up() const override { return hung_up_; }
  bool take_break() override;
  bool take_redraw() override {
    bool changed = redraw_;
    redraw_ = false;
    return changed;
  }
  bool is_console() const override { return console_; }

  std::string output;
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - Clock::time_point{});
  }

 private:
  struct Chunk {
    std::chrono::milliseconds delay;
    std::string bytes;
    bool redraw = false;
  };
  std::deque<Chunk> input_;
  Clock::time_point now_{};
  bool break_ = false;
  bool redraw_ = false;
  WindowSize window_{};
  bool end_after_input_ = false;
  bool end_of_input_ = false;
  bool hung_up_ = false;
  bool console_ = true;
  int writes_ = 0;
  int reads_after_end_ = 0;
};
