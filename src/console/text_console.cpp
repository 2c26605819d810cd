/*
 * Holds the screen as a grid of character cells with a cursor, the colours in force and a
 * scrolling band of rows. Printed text passes through the wrap rules into cells, and a line end on
 * the band's bottom row scrolls the band. Clears and scrolls change the cells at once and are also
 * queued as events, which the renderer takes to repeat them with the terminal's own erase and
 * scroll. Plain cell writes queue nothing, because the renderer finds them by comparing cells.
 */
#include "console/text_console.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "run/run_error.hpp"

namespace {

// Beyond this many row operations between two sends, repainting is cheaper.
constexpr std::size_t max_events = 64;

[[noreturn]] void illegal_function_call(const char* where) {
  throw RunError("Illegal function call", where);
}

}  // namespace

TextConsole::TextConsole() { events_.reserve(max_events); }

void TextConsole::set_color(int fg) {
  // 16 to 31 are colours 0 to 15 blinking: the renderer draws 30 as 14 with blink.
  if (fg < 0 || fg > 31) illegal_function_call("set_color");
  fg_ = static_cast<std::uint8_t>(fg);
}

void TextConsole::set_color(int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) illegal_function_call("set_color");
  fg_ = static_cast<std::uint8_t>(fg);
  bg_ = static_cast<std::uint8_t>(bg);
}

void TextConsole::print_text(std::string_view text) {
  // The fit rule: a text that does not fit in the rest of the row starts on the next one.
  if (!text.empty() && cursor_column_ != 1 &&
      static_cast<int>(text.size()) > columns + 1 - cursor_column_) {
    // At column 75 six characters still fit (81 - 75) and a seventh moves the whole text down.
    // Column 1 is exempt, since a text longer than a row would gain nothing from a fresh one.
    line_end();
  }
  write_text(text);
}

void TextConsole::print_line(std::string_view text) {
  print_text(text);
  line_end();
}

void TextConsole::set_viewport(int top, int bottom) {
  if (top < 1 || bottom > rows || top > bottom) illegal_function_call("set_viewport");
  top_ = top;
  bottom_ = bottom;
  cursor_row_ = top;
  cursor_column_ = 1;
}

void TextConsole::clear_viewport() {
  const Cell blank{' ', fg_, bg_};
  std::fill(cells_.begin() + index(top_, 1), cells_.begin() + index(bottom_, 1) + columns, blank);
  // The last row is cleared even when it lies outside the band; the `true` in the event tells the
  // renderer so.
  std::fill(cells_.begin() + index(rows, 1), cells_.end(), blank);
  record({ConsoleEvent::Kind::clear, top_, bottom_, true, fg_, bg_});
  cursor_row_ = top_;
  cursor_column_ = 1;
}

void TextConsole::locate(int row, int column) {
  bool row_ok = (row >= top_ && row <= bottom_) || row == rows;
  if (!row_ok || column < 1 || column > columns) illegal_function_call("locate");
  cursor_row_ = row;
  cursor_column_ = column;
}

void TextConsole::write_text(std::string_view text) {
  for (char c : text) write_char(static_cast<std::uint8_t>(c));
}

void TextConsole::write_char(std::uint8_t ch) {
  // The wrap waits for the next character: after column 80 the cursor stands at 81, so filling the
  // bottom row does not scroll by itself.
  if (cursor_column_ > columns) line_end();
  cells_[index(cursor_row_, cursor_column_)] = Cell{ch, fg_, bg_};
  ++cursor_column_;
}

void TextConsole::line_end() {
  cursor_column_ = 1;
  if (cursor_row_ == bottom_) {
    scroll_viewport();
  } else if (cursor_row_ == rows) {
    // Below the band, a line end returns to the band's bottom row and scrolls only the band; the
    // last row keeps its text.
    cursor_row_ = bottom_;
    scroll_viewport();
  } else {
    ++cursor_row_;
  }
}

void TextConsole::scroll_viewport() { scroll_rows(top_, bottom_); }

// A band of one row copies nothing and is just blanked.
void TextConsole::scroll_rows(int top, int bottom) {
  // Each row to the one above it: the rows below the top, moved up one.
  std::copy(cells_.begin() + index(top + 1, 1), cells_.begin() + index(bottom, 1) + columns,
            cells_.begin() + index(top, 1));
  std::fill(cells_.begin() + index(bottom, 1), cells_.begin() + index(bottom, 1) + columns,
            Cell{' ', fg_, bg_});
  record({ConsoleEvent::Kind::scroll, top, bottom, false, fg_, bg_});
}

void TextConsole::put_cell(int row, int column, std::uint8_t ch) {
  cells_[index(row, column)] = Cell{ch, fg_, bg_};
}

// Short text is padded with blanks and text past column 80 is dropped, so an empty text blanks the
// row. The cursor stays put.
void TextConsole::set_row_text(int row, std::string_view text, std::uint8_t fg, std::uint8_t bg) {
  for (int column = 1; column <= columns; ++column) {
    auto at = static_cast<std::size_t>(column - 1);
    std::uint8_t ch = at < text.size() ? static_cast<std::uint8_t>(text[at]) : ' ';
    cells_[index(row, column)] = Cell{ch, fg, bg};
  }
}

// Clamps where locate throws, and ignores the band; column 81 is allowed as the state of a full
// row.
void TextConsole::move_cursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, rows);
  cursor_column_ = std::clamp(column, 1, columns + 1);
}

void TextConsole::show_cursor(CursorShape shape) {
  cursor_visible_ = true;
  cursor_shape_ = shape;
}

void TextConsole::hide_cursor() {
  cursor_visible_ = false;
  // Stays set even if the cursor is shown again before the next render, which takes it once.
  cursor_hidden_ = true;
}

bool TextConsole::take_cursor_hidden() {
  bool hidden = cursor_hidden_;
  cursor_hidden_ = false;
  return hidden;
}

void TextConsole::print_plain(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      cursor_column_ = 1;
    } else if (c == '\n') {
      if (cursor_row_ >= plain_last_row_) {
        scroll_rows(1, plain_last_row_);
      } else {
        ++cursor_row_;
      }
    } else {
      // Recurses one level only, as neither character reaches this branch.
      if (cursor_column_ > columns) print_plain("\r\n");
      cells_[index(cursor_row_, cursor_column_)] = Cell{static_cast<std::uint8_t>(c), fg_, bg_};
      ++cursor_column_;
    }
  }
}

std::string TextConsole::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns; ++column) text += static_cast<char>(cell(row, column).ch);
  return text;
}

void TextConsole::record(const ConsoleEvent& event) {
  if (events_.size() >= max_events) {
    // The 65th event is dropped; the flag makes the renderer repaint everything instead of
    // replaying an incomplete list.
    events_overflowed_ = true;
    return;
  }
  events_.push_back(event);
}

std::vector<ConsoleEvent> TextConsole::take_events(bool& overflowed) {
  overflowed = events_overflowed_;
  events_overflowed_ = false;
  std::vector<ConsoleEvent> taken;
  taken.swap(events_);
  // The swap gave the reserved buffer away with the events.
  events_.reserve(max_events);
  return taken;
}
