#pragma once
#include <array>
#include <string>
#include <vector>

#include "console/text_console.hpp"
#include "support/vterm_screen.hpp"

// Every row of a screen (the model or an emulated terminal), one line
// each: to search for a text, or to show in a failure message.
template <class Screen>
std::string screen_text(const Screen& screen, int rows = TextConsole::rows) {
  std::string text;
  for (int row = 1; row <= rows; ++row) text += screen.row_text(row) + "\n";
  return text;
}

// A row and the text it starts with.
struct RowText {
  int row;
  std::string text;
};

// The rows that do not start with their text, with what they show; empty
// when every one does.
template <class Screen>
std::string rows_not_showing(const Screen& screen, const std::vector<RowText>& expected) {
  std::string faults;
  for (const auto& [row, text] : expected) {
    std::string shown = screen.row_text(row);
    if (shown.compare(0, text.size(), text) != 0) {
      faults += "row " + std::to_string(row) + " shows \"" + shown + "\", not \"" + text + "\"\n";
    }
  }
  return faults;
}

// Where the terminal does not show what the model holds (a glyph, the
// background of a cell, the foreground and blink of a non-blank one); empty
// when it shows exactly that.
std::string first_difference(const TextConsole& model, const EmulatedTerminal& term);
// The same, checked again and again as the model and the terminal change:
// a cell that neither changed since the last check still matches, so only
// the others are compared, and the emulator is read again only for the
// cells it changed (what the renderer fuzzer does after every batch).
class ScreenMatch {
 public:
  std::string first_difference(const TextConsole& model, EmulatedTerminal& term);

 private:
  std::array<Cell, TextConsole::cell_count> checked_{};
  bool first_ = true;
};
