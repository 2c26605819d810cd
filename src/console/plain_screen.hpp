#pragma once
#include <string>

#include "console/display.hpp"
#include "console/plain_text.hpp"
#include "terminal/terminal_device.hpp"

// The screen of a caller whose terminal takes no escape sequence (a drop
// file that says so, --plain, TERM=dumb): text and line ends (CR LF), the
// backspace and the bell, and nothing else that moves the cursor, no
// colour, no clearing. A screen reader reads it line by line, in order.
// What is written waits for the next flush, in the caller's character set
// (CP437, or UTF-8).
class PlainScreen : public Display, public PlainText {
 public:
  PlainScreen(TerminalDevice& device, Charset charset) : device_(device), charset_(charset) {}

  void write(std::string_view cp437_text) override;
  // Nothing stands on the cursor's row.
  bool at_line_start() const override { return line_.size() <= shown_from_; }
  // The program shows what the caller types (else the caller's side does:
  // a line-mode client); asked at each key, so a change holds from the next.
  bool echoing() const { return device_.program_echoes(); }
  void prompt() override { prompt_due_ = true; }
  void show_cursor() override { prompt(); }
  // The last character of the line erased: backspace, blank, backspace.
  void erase_last();

  void flush() override;
  void redraw() override {}  // what was written stays written
  void bell() override;
  void ask(std::string_view questions) override { pending_ += questions; }
  void set_charset(Charset charset) override { charset_ = charset; }
  // On a line of its own, the line being typed written again after it.
  void notice(std::string_view text) override;
  // On a line of its own, the line being typed left where it was: what is
  // typed next goes on below the words (repeat_line() shows it whole).
  void say_aside(std::string_view text);
  // The line being typed (a label or a prompt, and the answer so far)
  // written again on a new line.
  void repeat_line();

 private:
  TerminalDevice& device_;
  Charset charset_;
  bool prompt_due_ = false;
  bool bell_ = false;
  std::string pending_;  // in the terminal's character set, not sent yet
  // The line being typed, CP437 (its label or prompt and the answer so
  // far); the cursor's row shows it from `shown_from_` on, words said
  // aside having taken the row below it.
  std::string line_;
  std::size_t shown_from_ = 0;
};
