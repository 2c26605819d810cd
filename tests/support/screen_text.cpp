#include "support/screen_text.hpp"

#include "console/cp437.hpp"

std::string first_difference(const TextConsole& model, const EmulatedTerminal& term) {
  for (int row = 1; row <= TextConsole::rows; ++row) {
    for (int column = 1; column <= TextConsole::columns; ++column) {
      const Cell& want = model.cell(row, column);
      auto got = term.cell(row, column);
      std::string glyph;
      cp437::append_utf8(glyph, want.ch);
      std::string at = " at " + std::to_string(row) + "," + std::to_string(column);
      if (got.glyph != glyph) return "glyph \"" + got.glyph + "\", not \"" + glyph + "\"" + at;
      if (got.bg != EmulatedTerminal::palette_index(want.bg & 7)) return "background" + at;
      if (want.ch == ' ' || want.ch == 0) continue;
      if (got.fg != EmulatedTerminal::palette_index(want.fg & 15)) return "foreground" + at;
      if (got.blink != (want.fg >= 16)) return "blink" + at;
    }
  }
  return {};
}
