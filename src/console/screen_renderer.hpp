#pragma once
#include <array>
#include <string>

#include "console/terminal_dialect.hpp"
#include "console/text_console.hpp"

// Turns the screen model into terminal bytes. It remembers what the terminal
// shows (cells, pen, cursor, scroll region) and sends only the difference:
// row clears and band scrolls as the terminal's own erase and scroll, then the
// cells that still differ, with the shortest cursor moves and colour changes.
class ScreenRenderer {
 public:
  explicit ScreenRenderer(TerminalDialect dialect) : dialect_(dialect) {}

  // Appends to `out` what brings the terminal to the model's state.
  void render(TextConsole& console, std::string& out);

  // Forget what the terminal shows: the next render repaints everything.
  void invalidate();

 private:
  struct Pen {
    int fg = -1;  // 0-15
    int bg = -1;  // 0-7
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };

  static int index(int row, int column) { return (row - 1) * TextConsole::columns + column - 1; }
  bool same_look(const Cell& a, const Cell& b) const;
  void set_pen(std::string& out, Pen pen);
  void set_pen_for(std::string& out, const Cell& cell);
  void move_to(std::string& out, int row, int column);
  void put_glyph(std::string& out, std::uint8_t ch);
  void apply_clear(std::string& out, const ConsoleEvent& event);
  void apply_scroll(std::string& out, const ConsoleEvent& event);
  void repaint_all(std::string& out);
  void paint_row(std::string& out, const TextConsole& console, int source_row, int row);
  bool can_fill_gap(const TextConsole& console, int source_row, int from, int to) const;
  void advance_by_rewriting(std::string& out, const TextConsole& console, int source_row, int row,
                            int column);
  static bool is_blank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

  TerminalDialect dialect_;
  std::array<Cell, TextConsole::rows * TextConsole::columns> front_{};
  bool screen_known_ = false;
  bool pen_known_ = false;
  Pen pen_;
  bool cursor_known_ = false;
  int row_ = 1;
  int column_ = 1;  // 1-80: with autowrap off, writing column 80 leaves the cursor there
  int region_top_ = 0;
  int region_bottom_ = 0;  // 0: not known
  int cursor_visible_ = -1;
  int cursor_shape_ = -1;
};
