#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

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
  const TerminalDialect& dialect() const { return dialect_; }
  // REP changes only how runs are sent, never what the terminal shows.
  void set_repeats(bool repeats) { dialect_.repeats = repeats; }

 private:
  struct Pen {
    int fg = 7;  // 0-15
    int bg = 0;  // 0-7
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };
  struct Region {
    int top;
    int bottom;
    bool operator==(const Region&) const = default;
  };

  static int index(int row, int column) { return TextConsole::index(row, column); }
  bool same_look(const Cell& a, const Cell& b) const;
  void set_pen(std::string& out, Pen pen);
  // The pen for a blank, or for a row a clear or a scroll blanks: only its
  // background shows, so the foreground and blink in force are kept.
  Pen pen_for_blank(int bg, int fg_when_unknown) const;
  void set_pen_for(std::string& out, const Cell& cell);
  void move_to(std::string& out, int row, int column);
  void put_glyph(std::string& out, std::uint8_t ch);
  int repeat_glyph(std::string& out, const TextConsole& console, int source_row, int row,
                   int column, std::size_t glyph_bytes);
  void apply_clear(std::string& out, const ConsoleEvent& event);
  void apply_scroll(std::string& out, const ConsoleEvent& event);
  void apply_events(std::string& out, const TextConsole& console,
                    const std::vector<ConsoleEvent>& events);
  void show_cursor(std::string& out, const TextConsole& console);
  void repaint_all(std::string& out);
  void paint_row(std::string& out, const TextConsole& console, int source_row, int row);
  bool can_fill_gap(const TextConsole& console, int source_row, int from, int to) const;
  void advance_by_rewriting(std::string& out, const TextConsole& console, int source_row, int row,
                            int column);
  static bool is_blank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

  // What the terminal is known to show; nothing where it is not known (at
  // the start, after a redraw request, or after a sequence that moves the
  // cursor by itself).
  TerminalDialect dialect_;
  std::array<Cell, TextConsole::cell_count> front_{};
  bool screen_known_ = false;
  std::optional<Pen> pen_;
  bool cursor_known_ = false;
  int row_ = 1;
  int column_ = 1;  // 1-80: with autowrap off, writing column 80 leaves the cursor there
  std::optional<Region> region_;
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;
};
