#pragma once
#include <string>

#include "console/display.hpp"
#include "console/screen_renderer.hpp"
#include "console/text_console.hpp"
#include "terminal/terminal_device.hpp"

// Ties the screen model to a terminal: what the model shows reaches the
// terminal in one write per flush. A window too small for the form shows a
// message instead, and the screen is held (nothing is sent, the form waits)
// until the window is large enough again; then it is drawn whole.
class Screen : public Display {
 public:
  Screen(TextConsole& console, TerminalDevice& device, TerminalDialect dialect)
      : console_(console), device_(device), renderer_(dialect), dialect_(dialect) {}

  void flush() override;
  void redraw() override;
  void bell() override;
  void set_window(WindowSize size) override;
  void set_cp437(bool cp437) override;
  // On row 25, below the band; on row 13 in a window of 24 rows, which has none.
  void notice(std::string_view text) override;
  bool held() const override { return held_; }

 private:
  TextConsole& console_;
  TerminalDevice& device_;
  ScreenRenderer renderer_;
  TerminalDialect dialect_;
  std::string pending_;
  bool bell_ = false;
  bool held_ = false;
  bool started_ = false;  // something of the form has been sent
  WindowSize window_{};   // 0 x 0 until told: large enough
  int notice_row_ = 0;    // where the notice stands, 0 when none does
};
