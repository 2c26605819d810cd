#include "console/screen_renderer.hpp"

#include <algorithm>
#include <cstring>

#include "console/cp437.hpp"
#include "console/escape_sequences.hpp"

namespace {

constexpr int screen_rows = TextConsole::rows;
constexpr int screen_columns = TextConsole::columns;

// The PC palette runs black, blue, green, cyan, red, magenta, brown, white;
// the terminal's runs black, red, green, yellow, blue, magenta, cyan, white.
constexpr int ansi_color[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Painting more bytes than this with the cursor hidden in the model hides
// it on the terminal first: a label is worth it, a prompt of three
// characters is not.
constexpr std::size_t worth_hiding_for = 24;

// Row operations that a later clear wipes out are not sent: a band that
// scrolls and is then cleared (the closing screen) is only cleared. The
// index of the first operation worth sending.
std::size_t first_worth_sending(const std::vector<ConsoleEvent>& events) {
  std::size_t first = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind != ConsoleEvent::Kind::clear) continue;
    bool covers_all_before = true;
    for (std::size_t j = first; j < i; ++j) {
      covers_all_before &= events[j].top >= events[i].top && events[j].bottom <= events[i].bottom;
    }
    if (covers_all_before) first = i;
  }
  return first;
}

}  // namespace

void ScreenRenderer::invalidate() {
  screen_known_ = false;
  pen_.reset();
  cursor_known_ = false;
  region_.reset();
  cursor_visible_.reset();
  cursor_shape_.reset();
}

bool ScreenRenderer::same_look(const Cell& a, const Cell& b) const {
  if ((a.bg & 7) != (b.bg & 7)) return false;
  // A blank shows only its background.
  if (is_blank(a.ch) && is_blank(b.ch)) return true;
  return a.ch == b.ch && a.fg == b.fg;
}

void ScreenRenderer::set_pen(std::string& out, Pen pen) {
  if (pen_ == pen) return;
  auto code = [&](int fg) { return (fg < 8 || dialect_.cp437() ? 30 : 90) + ansi_color[fg & 7]; };
  auto bold = [&](int fg) { return dialect_.cp437() && fg >= 8; };
  auto add = [](std::string& params, int value) {
    if (!params.empty()) params += ';';
    params += std::to_string(value);
  };
  // From a reset: SGR 0 and what differs from the pen it leaves. The
  // ANSI-BBS convention of the CP437 dialect makes that light grey on black;
  // elsewhere the terminal's default colours are unknown, so both are given.
  std::string from_reset = "0";
  if (bold(pen.fg)) add(from_reset, 1);
  if (pen.blink) add(from_reset, 5);
  if (!dialect_.cp437() || code(pen.fg) != 37) add(from_reset, code(pen.fg));
  if (!dialect_.cp437() || pen.bg != 0) add(from_reset, 40 + ansi_color[pen.bg]);
  // From the pen in force: blink can only be left by a reset; bold by SGR 22
  // (normal intensity), which the Linux console, xterm, VTE, tmux, PuTTY and
  // SyncTERM all know.
  std::string params = from_reset;
  if (pen_ && !(pen_->blink && !pen.blink)) {
    std::string changes;
    if (bold(pen_->fg) && !bold(pen.fg)) add(changes, 22);
    if (bold(pen.fg) && !bold(pen_->fg)) add(changes, 1);
    if (pen.blink && !pen_->blink) add(changes, 5);
    if (code(pen.fg) != code(pen_->fg)) add(changes, code(pen.fg));
    if (pen.bg != pen_->bg) add(changes, 40 + ansi_color[pen.bg]);
    if (changes.size() <= from_reset.size()) params = changes;
  }
  out += esc::select_graphic_rendition(params);
  pen_ = pen;
}

ScreenRenderer::Pen ScreenRenderer::pen_for_blank(int bg, int fg_when_unknown) const {
  if (!pen_) return Pen{fg_when_unknown & 15, bg & 7, false};
  return Pen{pen_->fg, bg & 7, pen_->blink};
}

void ScreenRenderer::set_pen_for(std::string& out, const Cell& cell) {
  if (is_blank(cell.ch) && pen_) {
    set_pen(out, pen_for_blank(cell.bg, cell.fg));
  } else {
    set_pen(out, Pen{cell.fg & 15, cell.bg & 7, cell.fg >= 16});
  }
}

void ScreenRenderer::move_to(std::string& out, int row, int column) {
  if (cursor_known_ && row_ == row && column_ == column) return;
  std::string best = esc::cursor_position(row, column);
  auto consider = [&](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (cursor_known_) {
    // A line feed is only safe where it cannot scroll the terminal.
    bool line_feed_safe = region_ && row_ != region_->bottom && row_ < screen_rows;
    if (row == row_) {
      if (column > column_) {
        consider(esc::cursor_forward(column - column_));
      } else if (column == 1) {
        consider("\r");
      } else {
        consider(esc::cursor_backward(column_ - column));
        if (column_ - column <= 3) consider(std::string(column_ - column, '\b'));
        consider(std::string("\r").append(esc::cursor_forward(column - 1)));
      }
    } else if (row == row_ + 1 && line_feed_safe) {
      std::string down("\r\n");
      if (column > 1) down.append(esc::cursor_forward(column - 1));
      consider(std::move(down));
    }
  }
  out += best;
  row_ = row;
  column_ = column;
  cursor_known_ = true;
}

void ScreenRenderer::put_glyph(std::string& out, std::uint8_t ch) {
  cp437::append_glyph(out, ch, dialect_.cp437());
}

// The cells after `column` that look as the glyph just written there, up
// to the last of them the terminal does not show yet, go as REP where that
// is shorter than their glyphs; how many went.
int ScreenRenderer::repeat_glyph(std::string& out, const TextConsole& console, int source_row,
                                 int row, int column, std::size_t glyph_bytes) {
  if (!dialect_.repeats || dialect_.cp437()) return 0;
  const Cell& written = console.cell(source_row, column);
  int run = 0;
  for (int next = column + 1; next <= screen_columns; ++next) {
    const Cell& want = console.cell(source_row, next);
    if (!same_look(written, want)) break;
    if (!same_look(front_[index(row, next)], want)) run = next - column;
  }
  if (run == 0) return 0;
  std::string repeat = esc::repeat(run);
  if (static_cast<std::size_t>(run) * glyph_bytes <= repeat.size()) return 0;
  out += repeat;
  for (int next = column + 1; next <= column + run; ++next)
    front_[index(row, next)] = console.cell(source_row, next);
  return run;
}

void ScreenRenderer::repaint_all(std::string& out) {
  set_pen(out, Pen{7, 0, false});
  out += esc::autowrap_off;
  out += esc::erase_display;
  front_.fill(Cell{' ', 7, 0});
  screen_known_ = true;
}

void ScreenRenderer::apply_clear(std::string& out, const ConsoleEvent& event) {
  Pen pen = pen_for_blank(event.bg, event.fg);
  const Cell blank{' ', event.fg, event.bg};
  auto blank_rows = [&](int first, int last) {
    std::fill(front_.begin() + index(first, 1), front_.begin() + index(last, 1) + screen_columns,
              blank);
  };
  if (event.with_last_row && event.bottom >= screen_rows - 1) {
    if (event.top == 1) {
      set_pen(out, pen);
      out += esc::erase_display;
    } else {
      move_to(out, event.top, 1);
      set_pen(out, pen);
      out += esc::erase_below;
    }
    blank_rows(event.top, screen_rows);
    return;
  }
  for (int row = event.top; row <= screen_rows; ++row) {
    if (row > event.bottom && !(row == screen_rows && event.with_last_row)) continue;
    move_to(out, row, 1);
    set_pen(out, pen);
    out += esc::erase_line;
    blank_rows(row, row);
  }
}

void ScreenRenderer::apply_scroll(std::string& out, const ConsoleEvent& event) {
  Region region{event.top, event.bottom};
  if (region_ != region) {
    out += esc::scroll_region(event.top, event.bottom);
    region_ = region;
    cursor_known_ = false;  // setting the region homes the cursor
  }
  // The scrolled-in row takes the background in force.
  set_pen(out, pen_for_blank(event.bg, event.fg));
  if (cursor_known_ && row_ == event.bottom) {
    out += "\r\n";
  } else {
    move_to(out, event.bottom, 1);
    out += '\n';  // at column 1, so a terminal that adds a CR to it lands in the same place
  }
  row_ = event.bottom;
  column_ = 1;
  cursor_known_ = true;
  std::copy(front_.begin() + index(event.top + 1, 1),
            front_.begin() + index(event.bottom, 1) + screen_columns,
            front_.begin() + index(event.top, 1));
  std::fill(front_.begin() + index(event.bottom, 1),
            front_.begin() + index(event.bottom, 1) + screen_columns,
            Cell{' ', event.fg, event.bg});
}

void ScreenRenderer::apply_events(std::string& out, const TextConsole& console,
                                  const std::vector<ConsoleEvent>& events) {
  std::size_t first = first_worth_sending(events);
  std::size_t last_scroll = events.size();
  for (std::size_t i = first; i < events.size(); ++i) {
    if (events[i].kind == ConsoleEvent::Kind::scroll) last_scroll = i;
  }
  for (std::size_t i = first; i < events.size(); ++i) {
    if (events[i].kind == ConsoleEvent::Kind::clear) {
      apply_clear(out, events[i]);
      continue;
    }
    // What the model now shows just above the band's bottom row was typed on
    // that row before it scrolled: sending it first costs only its glyphs,
    // where the cursor already is.
    if (i == last_scroll && events[i].bottom > events[i].top) {
      paint_row(out, console, events[i].bottom - 1, events[i].bottom);
    }
    apply_scroll(out, events[i]);
  }
}

bool ScreenRenderer::can_fill_gap(const TextConsole& console, int source_row, int from,
                                  int to) const {
  for (int column = from; column < to; ++column) {
    const Cell& cell = console.cell(source_row, column);
    bool one_byte = dialect_.cp437() ? cell.ch >= 0x20 && cell.ch != 0x7F
                                     : (cell.ch >= 0x20 && cell.ch < 0x7F) || cell.ch == 0;
    if (!one_byte) return false;
    if ((cell.bg & 7) != pen_->bg) return false;
    if (!is_blank(cell.ch) && ((cell.fg & 15) != pen_->fg || (cell.fg >= 16) != pen_->blink)) {
      return false;
    }
  }
  return true;
}

// Rewriting a few cells in the pen in force (a blank, or glyphs the
// terminal already shows) is cheaper than a cursor move over them.
void ScreenRenderer::advance_by_rewriting(std::string& out, const TextConsole& console,
                                          int source_row, int row, int column) {
  if (!cursor_known_ || !pen_ || row_ != row || column_ >= column || column - column_ > 3) return;
  if (!can_fill_gap(console, source_row, column_, column)) return;
  for (int gap = column_; gap < column; ++gap) {
    put_glyph(out, console.cell(source_row, gap).ch);
    front_[index(row, gap)] = console.cell(source_row, gap);
  }
  column_ = column;
}

// Brings terminal row `row` to what the model holds on `source_row` (the
// same row, or the one a scroll is about to move it to).
void ScreenRenderer::paint_row(std::string& out, const TextConsole& console, int source_row,
                               int row) {
  // Most rows are as the terminal shows them (one comparison of the whole
  // row), and a changed one mostly in a few cells (a typed key): only the
  // span from the first cell that differs to the last is looked at, cell
  // by cell.
  static_assert(sizeof(Cell) == 3, "cells compare as bytes");
  const auto* want_bytes = reinterpret_cast<const unsigned char*>(&console.cell(source_row, 1));
  const auto* have_bytes = reinterpret_cast<const unsigned char*>(&front_[index(row, 1)]);
  std::size_t end = sizeof(Cell) * screen_columns;
  if (std::memcmp(want_bytes, have_bytes, end) == 0) return;
  std::size_t first = static_cast<std::size_t>(
      std::mismatch(want_bytes, want_bytes + end, have_bytes).first - want_bytes);
  while (want_bytes[end - 1] == have_bytes[end - 1]) --end;
  int last = static_cast<int>((end - 1) / sizeof(Cell)) + 1;
  for (int column = static_cast<int>(first / sizeof(Cell)) + 1; column <= last; ++column) {
    const Cell& want = console.cell(source_row, column);
    Cell& have = front_[index(row, column)];
    if (same_look(have, want)) continue;
    advance_by_rewriting(out, console, source_row, row, column);
    move_to(out, row, column);
    set_pen_for(out, want);
    std::size_t before = out.size();
    put_glyph(out, want.ch);
    have = want;
    column += repeat_glyph(out, console, source_row, row, column, out.size() - before);
    column_ = std::min(column + 1, screen_columns);
  }
}

void ScreenRenderer::show_cursor(std::string& out, const TextConsole& console) {
  int cursor_column = std::min(console.cursor_column(), screen_columns);
  advance_by_rewriting(out, console, console.cursor_row(), console.cursor_row(), cursor_column);
  move_to(out, console.cursor_row(), cursor_column);
  bool visible = console.cursor_visible();
  if (visible && dialect_.cursor_shapes && cursor_shape_ != console.cursor_shape()) {
    out += console.cursor_shape() == CursorShape::block ? esc::block_cursor : esc::underline_cursor;
    cursor_shape_ = console.cursor_shape();
  }
  if (cursor_visible_ != visible) {
    out += visible ? esc::show_cursor : esc::hide_cursor;
    cursor_visible_ = visible;
  }
}

void ScreenRenderer::render(TextConsole& console, std::string& out) {
  std::size_t from = out.size();
  // Hidden since the last render (an answer ended, the form painted what
  // follows it): a terminal that still shows the cursor would show it run
  // across everything painted, so it is hidden first. Where little is
  // painted (the prompt of the next answer), the cursor moves a few cells
  // and the bytes are saved.
  bool hide_first = console.take_cursor_hidden() && cursor_visible_.value_or(true);
  bool overflowed = false;
  auto events = console.take_events(overflowed);
  if (!screen_known_ || overflowed) {
    repaint_all(out);
  } else {
    apply_events(out, console, events);
  }
  if (!region_) {
    out += esc::scroll_region(console.viewport_top(), console.viewport_bottom());
    region_ = Region{console.viewport_top(), console.viewport_bottom()};
    cursor_known_ = false;
  }
  for (int row = 1; row <= screen_rows; ++row) paint_row(out, console, row, row);
  if (hide_first && out.size() - from > worth_hiding_for) {
    out.insert(from, esc::hide_cursor);
    cursor_visible_ = false;
  }
  show_cursor(out, console);
}
