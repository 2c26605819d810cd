#pragma once
#include <string>

#include "console/display.hpp"
#include "console/screen_renderer.hpp"
#include "console/text_console.hpp"
#include "terminal/terminal_device.hpp"

// Ties the screen model to a terminal: what the model shows reaches the
// terminal in one write per flush. A window too small for the form shows a
// message instead, and the screen is held (nothing of the form is sent,
// the form waits) until the window is large enough again; then it is drawn
// whole. A change of window or character set only marks the screen: the
// next flush draws it once, however many changes came.
class Screen : public Display {
 public:
  Screen(TextConsole& console, TerminalDevice& device, TerminalDialect dialect)
      : console_(console), device_(device), renderer_(dialect) {}

  void flush() override;
  // Held, the message is what the terminal lost.
  void redraw() override { (held_ ? message_due_ : redraw_due_) = true; }
  void bell() override { bell_ = true; }
  void ask(std::string_view questions) override { questions_ += questions; }
  void set_starting(bool starting) override { starting_ = starting; }
  void set_window(WindowSize size) override;
  void set_charset(Charset charset) override;
  void set_repeats(bool repeats) override { renderer_.set_repeats(repeats); }
  // Whether the terminal takes the cursor's shape (TerminalDialect).
  void set_cursor_shapes(bool shapes);
  // The board's words for a window too small (window_message).
  void set_window_words(std::string words) { window_words_ = std::move(words); }
  // On row 25, below the band; on row 13 in a window of 24 rows, which has none.
  void notice(std::string_view text) override;
  bool held() const override { return held_; }
  void prompt() override { prompt_due_ = true; }
  // The terminal's modes given back at once (scroll region, colours,
  // autowrap, the cursor) and a line end; what changed since the last
  // flush is not sent.
  void leave() override;

 private:
  // A renderer for the dialect with `field` changed to `value`, where it differs.
  template <class T>
  void change_dialect(T TerminalDialect::*field, T value);

  TextConsole& console_;
  TerminalDevice& device_;
  ScreenRenderer renderer_;
  std::string pending_;
  std::string questions_;
  bool starting_ = false;  // the start is under way: only questions are sent
  bool bell_ = false;
  bool held_ = false;
  bool message_due_ = false;  // the window message, at the next flush
  bool redraw_due_ = false;   // the whole screen, at the next flush
  WindowSize window_{};       // 0 x 0 until told: large enough
  std::string window_words_;
  int notice_row_ = 0;  // where the notice stands, 0 when none does
  bool prompt_due_ = false;
};
