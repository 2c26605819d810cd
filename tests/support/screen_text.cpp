/*
 * Compares a model screen with the emulated terminal cell by cell and words the first mismatch, in
 * row order, for a failure message. The free function reads the whole terminal and marks every
 * cell for comparison; ScreenMatch marks the cells the terminal reports as changed and those whose
 * model value differs from its saved copy. Both pass their marks to difference_in, which decides
 * with shows() and describes with cell_difference().
 */
#include "support/screen_text.hpp"

#include <cstring>

#include "console/cp437.hpp"
#include "console/cp437_table.hpp"

namespace {

// Whether the terminal's cell shows the model's: its glyph and background,
// and the foreground and blink of a non-blank one.
bool shows(const Cell& want, const EmulatedTerminal::RawCell& got) {
  if (got.ch != cp437::glyphs[want.ch]) return false;
  if (got.bg != EmulatedTerminal::palette_index(want.bg & 7)) return false;
  // A blank has no visible foreground, so its colour and blink are not compared; character 0
  // counts as blank too.
  if (want.ch == ' ' || want.ch == 0) return true;
  // The low four bits are the colour and values from 16 up blink: 20 is colour 4, blinking.
  return got.fg == EmulatedTerminal::palette_index(want.fg & 15) && got.blink == (want.fg >= 16);
}

// What differs in a cell that does not show the model's, for the message.
std::string cell_difference(const TextConsole& model, const EmulatedTerminal& term,
                            const EmulatedTerminal::RawCell& got, int row, int column) {
  const Cell& want = model.cell(row, column);
  auto at = [&] { return " at " + std::to_string(row) + "," + std::to_string(column); };
  if (got.ch != cp437::glyphs[want.ch]) {
    std::string glyph;
    cp437::append_utf8(glyph, want.ch);
    return "glyph \"" + term.cell(row, column).glyph + "\", not \"" + glyph + "\"" + at();
  }
  if (got.bg != EmulatedTerminal::palette_index(want.bg & 7)) return "background" + at();
  if (got.fg != EmulatedTerminal::palette_index(want.fg & 15)) return "foreground" + at();
  // Glyph, background and colour agree by now, so blink is what is left; these tests must cover
  // the same things as shows().
  return "blink" + at();
}

// The first of `cells` whose terminal cell (as `shown` holds it) does not
// show the model's.
std::string difference_in(const TextConsole& model, const EmulatedTerminal& term,
                          const std::vector<EmulatedTerminal::RawCell>& shown, const std::vector<char>& cells) {
  // Indexing on from the first cell relies on the model keeping its cells row by row in one block.
  const Cell* want = &model.cell(1, 1);
  constexpr auto columns = static_cast<std::size_t>(TextConsole::columns);
  for (std::size_t from = 0; from < TextConsole::cell_count; from += columns) {
    // Most rows have nothing to compare.
    if (std::memchr(&cells[from], 1, columns) == nullptr) continue;
    for (std::size_t at = from; at < from + columns; ++at) {
      if (!cells[at] || shows(want[at], shown[at])) continue;
      // Rows and columns count from 1: with 80 columns, index 165 is row 3, column 6.
      int row = static_cast<int>(at / columns) + 1, column = static_cast<int>(at % columns) + 1;
      return cell_difference(model, term, shown[at], row, column);
    }
  }
  return {};
}

}  // namespace

std::string first_difference(const TextConsole& model, const EmulatedTerminal& term) {
  std::vector<EmulatedTerminal::RawCell> shown;
  for (int row = 1; row <= TextConsole::rows; ++row) {
    for (int column = 1; column <= TextConsole::columns; ++column) shown.push_back(term.raw_cell(row, column));
  }
  return difference_in(model, term, shown, std::vector<char>(TextConsole::cell_count, 1));
}

std::string ScreenMatch::first_difference(const TextConsole& model, EmulatedTerminal& term) {
  std::vector<char> cells = term.take_changed_cells();
  const Cell* now = &model.cell(1, 1);
  for (int row = 0; row < TextConsole::rows; ++row) {
    std::size_t from = static_cast<std::size_t>(row * TextConsole::columns);
    // Comparing a whole row as bytes passes quickly over unchanged ones. The first call skips this
    // test and marks everything, because checked_ holds no earlier screen yet.
    if (!first_ && std::memcmp(&checked_[from], now + from, sizeof(Cell) * TextConsole::columns) == 0) continue;
    for (std::size_t at = from; at < from + TextConsole::columns; ++at) {
      if (first_ || !(checked_[at] == now[at])) cells[at] = 1;
    }
  }
  first_ = false;
  // A byte copy is right only while Cell stays trivially copyable.
  std::memcpy(checked_.data(), now, sizeof checked_);
  return difference_in(model, term, term.shown_cells(), cells);
}
