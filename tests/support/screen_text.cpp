/*
 * Compares the console model with the emulated terminal and describes the first cell that differs,
 * in row order. Both entry points mark the cells to look at and leave the rest to one shared loop:
 * the free function marks them all, ScreenMatch only those that changed on either side since its
 * last call.
 */
#include "support/screen_text.hpp"

#include <cstring>

#include "console/cp437.hpp"
#include "console/cp437_table.hpp"

namespace {

// Cell by cell, for the message.
std::string cell_difference(const TextConsole& model, const EmulatedTerminal& term, int row, int column) {
  const Cell& want = model.cell(row, column);
  auto got = term.raw_cell(row, column);
  auto at = [&] { return " at " + std::to_string(row) + "," + std::to_string(column); };
  // A blank shows no ink, so its foreground and blink are not compared; its background is.
  bool blank = want.ch == ' ' || want.ch == 0;
  if (got.ch != cp437::glyphs[want.ch]) {
    std::string glyph;
    cp437::append_utf8(glyph, want.ch);
    return "glyph \"" + term.cell(row, column).glyph + "\", not \"" + glyph + "\"" + at();
  }
  if (got.bg != EmulatedTerminal::palette_index(want.bg & 7)) return "background" + at();
  if (blank) return {};
  if (got.fg != EmulatedTerminal::palette_index(want.fg & 15)) return "foreground" + at();
  // The foreground holds the colour in its low four bits and blink above them: 20 is colour 4,
  // blinking.
  if (got.blink != (want.fg >= 16)) return "blink" + at();
  return {};
}

std::string difference_in(const TextConsole& model, const EmulatedTerminal& term, const std::vector<char>& cells) {
  for (int row = 1; row <= TextConsole::rows; ++row) {
    for (int column = 1; column <= TextConsole::columns; ++column) {
      if (!cells[static_cast<std::size_t>(TextConsole::index(row, column))]) continue;
      if (auto fault = cell_difference(model, term, row, column); !fault.empty()) return fault;
    }
  }
  return {};
}

}  // namespace

std::string first_difference(const TextConsole& model, const EmulatedTerminal& term) {
  return difference_in(model, term, std::vector<char>(TextConsole::cell_count, 1));
}

std::string ScreenMatch::first_difference(const TextConsole& model, EmulatedTerminal& term) {
  std::vector<char> cells = term.take_changed_cells();
  // The model's cells are read as one array from row 1, column 1, so `at` counts from 0.
  const Cell* now = &model.cell(1, 1);
  for (int row = 0; row < TextConsole::rows; ++row) {
    std::size_t from = static_cast<std::size_t>(row * TextConsole::columns);
    // A quick test that passes over unchanged rows; the first call has no earlier copy and marks
    // every cell.
    if (!first_ && std::memcmp(&checked_[from], now + from, sizeof(Cell) * TextConsole::columns) == 0) continue;
    for (std::size_t at = from; at < from + TextConsole::columns; ++at) {
      if (first_ || !(checked_[at] == now[at])) cells[at] = 1;
    }
  }
  first_ = false;
  std::memcpy(checked_.data(), now, sizeof checked_);
  return difference_in(model, term, cells);
}
