#pragma once
#include <string>

#include "console/display.hpp"
#include "console/screen_renderer.hpp"
#include "console/terminal_device.hpp"
#include "console/text_console.hpp"

// Ties the screen model to a terminal: what the model shows reaches the
// terminal in one write per flush.
class Screen : public Display {
 public:
  Screen(TextConsole& console, TerminalDevice& device, TerminalDialect dialect)
      : console_(console), device_(device), renderer_(dialect) {}

  void flush() override;
  void redraw() override;
  void bell() override;

 private:
  TextConsole& console_;
  TerminalDevice& device_;
  ScreenRenderer renderer_;
  std::string pending_;
  bool bell_ = false;
};
