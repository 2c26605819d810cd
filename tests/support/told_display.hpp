#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/display.hpp"
#include "terminal/terminal_device.hpp"

// A display without a screen that keeps what it was told (each window,
// each character set, each redraw, each flush) and sends the questions to
// the terminal at the flush, as the real screen does; it is held while the
// window told is smaller than 80 x 24.
struct ToldDisplay : Display {
  explicit ToldDisplay(TerminalDevice* terminal = nullptr) : device(terminal) {}

  void flush() override {
    ++flushes;
    if (device && !asked.empty()) device->write(asked);
    asked.clear();
  }
  void redraw() override { ++redraws; }
  void bell() override { ++bells; }
  void ask(std::string_view questions) override { asked += questions; }
  void set_window(WindowSize size) override {
    windows.push_back(size);
    is_held = size.columns < 80 || size.rows < 24;
  }
  void set_charset(Charset charset) override { charsets.push_back(charset == Charset::cp437); }
  void set_repeats(bool told) override { repeats = told; }
  bool held() const override { return is_held; }

  TerminalDevice* device;
  std::string asked;
  std::vector<WindowSize> windows;
  std::vector<bool> charsets;  // cp437 or not
  bool repeats = false;        // the terminal takes REP, as last told
  int redraws = 0;
  int flushes = 0;
  int bells = 0;
  bool is_held = false;
};
