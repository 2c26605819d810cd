#include "encoding_estimate.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "console/cp437.hpp"

namespace {

constexpr int cells = static_cast<int>(TextConsole::cell_count);
constexpr int band_top = 14, band_bottom = 24;

std::size_t glyph_bytes(std::uint8_t ch, bool cp437) {
  if (cp437) return 1;
  std::string glyph;
  cp437::append_utf8(glyph, ch);
  return glyph.size();
}

bool is_blank(const Cell& c) { return c.ch == ' ' || c.ch == 0; }

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }

// ESC [ n C or ESC [ n D, the 1 left out.
int relative_cost(int n) { return n == 1 ? 3 : 3 + digits(n); }

// The cheapest move in the renderer's vocabulary: CUP (ESC [ r ; c H, the
// parts of 1 left out), CUF, CUB, CR, up to three BS, CR LF where the line
// feed cannot scroll (not from the band's last row or the screen's), and
// forward over cells by rewriting them (a byte each at the least).
int move_cost(int from_row, int from_col, int row, int col) {
  if (from_row == row && from_col == col) return 0;
  int cup = row == 1 && col == 1 ? 3 : 3 + digits(row) + (col == 1 ? 0 : 1 + digits(col));
  auto forward = [](int n) { return n == 0 ? 0 : std::min(relative_cost(n), n); };
  int best = cup;
  if (from_row == row) {
    if (col > from_col) best = std::min(best, forward(col - from_col));
    if (col < from_col) {
      int back = from_col - col;
      best = std::min({best, relative_cost(back), back <= 3 ? back : cup, 1 + forward(col - 1)});
    }
  } else if (row == from_row + 1 && from_row != band_bottom && from_row != TextConsole::rows) {
    best = std::min(best, 2 + forward(col - 1));
  }
  return best;
}

bool same_look(const Cell& a, const Cell& b) {
  if ((a.bg & 7) != (b.bg & 7)) return false;
  return (is_blank(a) && is_blank(b)) || (a.ch == b.ch && a.fg == b.fg);
}

void scroll_band(std::array<Cell, TextConsole::cell_count>& screen) {
  auto row = [](int r) { return static_cast<std::ptrdiff_t>((r - 1) * TextConsole::columns); };
  std::copy(screen.begin() + row(band_top + 1), screen.begin() + row(band_bottom + 1), screen.begin() + row(band_top));
  std::fill(screen.begin() + row(band_bottom), screen.begin() + row(band_bottom + 1), Cell{' ', 7, 0});
}

}  // namespace

// A colour sequence costs ESC [, its parameters, the semicolons between
// them and the final m: five bytes for one two-digit parameter, three more
// for each further one. The CP437 dialect's bright colours are bold (1) with
// 30-37, left with 22, so intensity is a parameter of its own there; and a
// reset (0), which leaves light grey on black in the ANSI-BBS convention,
// may be the cheaper way.
int EncodingEstimate::colour_cost(const State& s, const Cell& cell, bool blank) const {
  int fg = blank ? s.fg : cell.fg & 15;
  bool blink = blank ? s.blink : cell.fg >= 16;
  int bg = cell.bg & 7;
  if (fg == s.fg && bg == s.bg && blink == s.blink) return 0;
  auto sequence = [](std::initializer_list<int> digits) {
    int cost = 2, count = 0;
    for (int d : digits) {
      if (d) cost += d + (count++ ? 1 : 0);
    }
    return cost + 1;
  };
  if (!cp437_) return sequence({bg != s.bg ? 2 : 0, fg != s.fg ? 2 : 0, blink != s.blink ? 2 : 0});
  bool bold = fg >= 8, was_bold = s.fg >= 8;
  int from_reset = sequence({1, bold ? 1 : 0, blink ? 1 : 0, (fg & 7) != 7 ? 2 : 0, bg != 0 ? 2 : 0});
  if (s.fg < 0 || (s.blink && !blink)) return from_reset;
  int incremental = sequence({bold != was_bold ? (bold ? 1 : 2) : 0, blink && !s.blink ? 1 : 0,
                              (fg & 7) != (s.fg & 7) ? 2 : 0, bg != s.bg ? 2 : 0});
  return std::min(from_reset, incremental);
}

long EncodingEstimate::diff_cost(const Cells& from, const Cells& to, State& s) const {
  long cost = 0;
  for (int i = 0; i < cells; ++i) {
    auto at = static_cast<std::size_t>(i);
    if (same_look(from[at], to[at])) continue;
    const Cell& cell = to[at];
    int row = i / TextConsole::columns + 1, column = i % TextConsole::columns + 1;
    cost += move_cost(s.row, s.column, row, column);
    bool blank = is_blank(cell);
    cost += colour_cost(s, cell, blank);
    if (!blank) {
      s.fg = cell.fg & 15;
      s.blink = cell.fg >= 16;
    }
    s.bg = cell.bg & 7;
    cost += static_cast<long>(glyph_bytes(cell.ch, cp437_));
    s.row = row;
    s.column = std::min(column + 1, TextConsole::columns);
  }
  return cost;
}

long EncodingEstimate::next(const Snapshot& to, int visibility_changes, int shape_changes) {
  long cursor_cost = 6L * visibility_changes + 5L * shape_changes;
  auto finish = [&](long cost, State s) {
    cost += move_cost(s.row, s.column, to.row, to.column) + cursor_cost;
    s.row = to.row;
    s.column = to.column;
    state_ = s;
    have_ = to;
    return cost;
  };
  if (!started_) {
    started_ = true;
    have_.cells.fill(Cell{' ', 7, 0});
    State s;
    return finish(4 + diff_cost(have_.cells, to.cells, s), s);  // one erase of the screen first
  }
  // The change may be read as cells alone, band scrolls then cells, the
  // bottom row written and then scrolled, or an erase of the band then
  // cells: the cheapest reading counts.
  State best_state = state_;
  long best = diff_cost(have_.cells, to.cells, best_state);
  auto consider = [&](long cost, const State& s) {
    if (cost < best) {
      best = cost;
      best_state = s;
    }
  };
  Cells shifted = have_.cells;
  for (int k = 1; k <= 4; ++k) {
    scroll_band(shifted);
    State s = state_;
    consider(k + diff_cost(shifted, to.cells, s), s);
  }
  {
    Cells before = have_.cells;
    auto row = [](int r) { return static_cast<std::ptrdiff_t>((r - 1) * TextConsole::columns); };
    std::copy(to.cells.begin() + row(band_bottom - 1), to.cells.begin() + row(band_bottom),
              before.begin() + row(band_bottom));
    State s = state_;
    long cost = diff_cost(have_.cells, before, s) + 1;
    scroll_band(before);
    s.row = band_bottom;
    s.column = 1;
    consider(cost + diff_cost(before, to.cells, s), s);
  }
  {
    Cells erased = have_.cells;
    std::fill(erased.begin() + (band_top - 1) * TextConsole::columns, erased.end(), Cell{' ', 7, 0});
    State s = state_;
    consider(3 + diff_cost(erased, to.cells, s), s);
  }
  return finish(best, best_state);
}

long first_screen_floor(const Snapshot& screen, bool cp437) {
  long cost = 4;
  int fg = -1, bg = 0;
  bool blink = false;
  auto digits = [](long n) { return n < 10 ? 1 : n < 100 ? 2 : 3; };
  for (int i = 0; i < cells;) {
    const Cell& cell = screen.cells[static_cast<std::size_t>(i)];
    bool blank = is_blank(cell);
    if (blank && (cell.bg & 7) == 0) {
      ++i;
      continue;
    }
    bool changes = (cell.bg & 7) != bg || (!blank && ((cell.fg & 15) != fg || (cell.fg >= 16) != blink));
    if (changes) cost += 4;
    bg = cell.bg & 7;
    if (!blank) {
      fg = cell.fg & 15;
      blink = cell.fg >= 16;
    }
    int run = 1;
    while (i + run < cells && (i + run) % TextConsole::columns != 0 &&
           screen.cells[static_cast<std::size_t>(i + run)] == cell)
      ++run;
    long glyph = static_cast<long>(glyph_bytes(cell.ch, cp437));
    cost += std::min(run * glyph, glyph + 3 + digits(run - 1));
    i += run;
  }
  return cost;
}
