#pragma once
#include "console/plain_text.hpp"
#include "console/text_console.hpp"

// Plain text on the text screen, at its cursor, as a program's standard
// output shows it there: the end of a painted run is reported this way.
class ConsolePlainText : public PlainText {
 public:
  explicit ConsolePlainText(TextConsole& console) : console_(console) {}
  void write(std::string_view cp437_text) override { console_.print_plain(cp437_text); }
  bool at_line_start() const override { return console_.cursor_column() == 1; }
  void show_cursor() override { console_.show_cursor(CursorShape::underline); }

 private:
  TextConsole& console_;
};
