#pragma once
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

// A real terminal emulator (libvterm) of 25 x 80 fed with the program's
// bytes; what it shows is read back cell by cell, and what it answers (a
// cursor position report) is kept for the caller to send back. Without
// `utf8` it is an 8-bit terminal, as a CP437 one is: each byte one cell
// (its glyphs are not read back faithfully; its answers are right).
class EmulatedTerminal {
 public:
  struct Cell {
    std::string glyph;  // UTF-8; " " for an empty cell
    int fg = -1;        // palette index, -1 for the default colour
    int bg = -1;
    bool blink = false;
    bool bold = false;
  };

  explicit EmulatedTerminal(int rows = 25, int columns = 80, bool utf8 = true);

  // The terminal palette index that shows PC colour `pc` (0-15).
  static int palette_index(int pc) {
    constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[pc & 7] + (pc & 8);
  }
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);
  // Back to the state of a terminal just switched on: blank, cursor home,
  // default colours, nothing to answer.
  void reset();
  // What the terminal answered to the bytes fed since last asked.
  std::string take_replies();
  void resize(int rows, int columns);
  Cell cell(int row, int column) const;  // 1-based
  // The same without building a string: the cell's one character (a blank
  // for an empty cell; 0 when it holds more than one).
  struct RawCell {
    char32_t ch;
    int fg, bg;
    bool blink;
  };
  RawCell raw_cell(int row, int column) const;
  // Every cell as the emulator shows it, row by row from (1, 1), read from
  // it again only where it changed the cell since last asked; a cell it
  // moved (a scroll) moves here as it moved it.
  const std::vector<RawCell>& shown_cells();
  std::string row_text(int row) const;   // UTF-8, trailing blanks dropped
  int cursor_row() const;
  int cursor_column() const;
  // The cells the terminal changed since last asked, row by row from
  // (1, 1), and shown_cells() brought up to date for them; a cell it did
  // not touch shows what it showed before (a moved one, what it showed
  // where it came from).
  std::vector<char> take_changed_cells();
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  bool cursor_visible_ = true;
  int cursor_shape_ = 0;
  // How many times the cursor was shown or hidden, or changed its shape.
  int visibility_changes_ = 0;
  int shape_changes_ = 0;
  std::string replies_;
  std::vector<char> changed_cells_;
  std::vector<char> unread_cells_;  // changed since shown_ last read them
  std::vector<RawCell> shown_;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
};
