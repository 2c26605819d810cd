#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// One character cell of the text screen: a CP437 byte and its colours.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;  // 0-31; 16-31 blink
  std::uint8_t bg = 0;  // 0-15; 8-15 show as 0-7
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { underline, block };

// What the console did to whole rows since the screen was last sent: a
// renderer turns these into a terminal's own erase and scroll operations
// instead of repainting the rows.
struct ConsoleEvent {
  enum class Kind { clear, scroll } kind;
  int top;
  int bottom;
  bool with_last_row;  // a clear that also blanks row 25
  std::uint8_t fg;
  std::uint8_t bg;
};

// The 25 x 80 text screen: cells, cursor, colours in force and the viewport,
// the band in which printing scrolls and which clearing blanks.
class TextConsole {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;
  static constexpr std::size_t cell_count = std::size_t{rows} * columns;

  TextConsole();

  // The operations the form uses. An argument out of range raises the
  // run-time error "Illegal function call".
  void set_color(int fg);
  void set_color(int fg, int bg);
  void print_text(std::string_view text);
  void print_line(std::string_view text);
  void set_viewport(int top, int bottom);
  void clear_viewport();
  void locate(int row, int column);

  // Building blocks shared with the line editor.
  void write_text(std::string_view text);  // characters at the cursor, no fit rule
  void write_char(std::uint8_t ch);
  void line_end();
  void scroll_viewport();                               // the viewport rows move up one
  void put_cell(int row, int column, std::uint8_t ch);  // in the colours in force
  // A whole row holds `text` (cut at 80 columns) and blanks after it, in
  // the colours given, the cursor and the colours in force left as they are.
  void set_row_text(int row, std::string_view text, std::uint8_t fg, std::uint8_t bg);
  void move_cursor(int row, int column);  // row 1-25, column 1-81
  void show_cursor(CursorShape shape);
  void hide_cursor();
  // The cursor was hidden since last asked (an answer ended): true once.
  bool take_cursor_hidden();

  // Plain output at the cursor, as a program's standard output shows it at
  // the end of a run: CR and LF move the cursor, a line feed on row 25
  // scrolls the whole screen, the viewport plays no part.
  void print_plain(std::string_view text);
  // The last row plain output reaches before it scrolls the screen: 25, or
  // 24 in a window of 24 rows, so that what is printed at the end stays in
  // sight there as it would on a PC console of that height.
  void set_plain_last_row(int row) { plain_last_row_ = row; }

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int viewport_top() const { return top_; }
  int viewport_bottom() const { return bottom_; }

  // Where cell (row, column), both counted from 1, stands in a screen's
  // row-by-row array of cells.
  static constexpr int index(int row, int column) { return (row - 1) * columns + (column - 1); }

  // The row text as CP437 bytes, for tests and tools.
  std::string row_text(int row) const;

  // Row operations since the last take; `overflowed` means the list was cut
  // short and the whole screen must be sent again.
  std::vector<ConsoleEvent> take_events(bool& overflowed);

 private:
  void scroll_rows(int top, int bottom);
  void record(const ConsoleEvent& event);

  std::array<Cell, cell_count> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = false;
  bool cursor_hidden_ = false;  // hidden since last asked
  CursorShape cursor_shape_ = CursorShape::underline;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  int top_ = 1;
  int bottom_ = 24;
  std::vector<ConsoleEvent> events_;
  bool events_overflowed_ = false;
  int plain_last_row_ = rows;
};
