#include "keyboard/line_input.hpp"

#include <algorithm>
#include <cstring>

#include "keyboard/line_editor.hpp"
#include "run/run_ending.hpp"

namespace {

constexpr int width = TextConsole::columns;

// Screen positions are counted as one number, (row - 1) * 80 + (column - 1),
// so that a text runs on from the end of one row to the start of the next.
struct LineView {
  TextConsole& console;
  int start;          // position of the first character of the text
  std::string shown;  // what the screen shows of the text

  static int row_of(int position) { return position / width + 1; }
  static int column_of(int position) { return position % width + 1; }

  int bottom() const {
    return row_of(start) <= console.viewport_bottom() ? console.viewport_bottom()
                                                      : TextConsole::rows;
  }

  // Scrolls the viewport until position `start + index` lies on its rows:
  // a cursor reaching column 81 moves at once to the next row.
  void scroll_to_show(std::size_t index) {
    int last = start + static_cast<int>(index);
    for (int guard = 0; row_of(last) > bottom() && guard < TextConsole::rows; ++guard) {
      console.scroll_viewport();
      start -= width;
      last -= width;
    }
  }

  // Shows `editor`'s text and cursor, scrolling the viewport first when the
  // text or the cursor would run past its bottom row.
  void show(const LineEditor& editor) {
    scroll_to_show(std::max(editor.text().size(), editor.cursor() + 1) - 1);
    int bottom = this->bottom();
    const std::string& text = editor.text();
    // Only from the first character that changed: typing at the end costs one cell.
    std::size_t common = std::min(text.size(), shown.size());
    std::size_t first = 0;
    constexpr std::size_t block = 16;
    while (first + block <= common &&
           std::memcmp(text.data() + first, shown.data() + first, block) == 0) {
      first += block;
    }
    for (std::size_t i = first; i < std::max(text.size(), shown.size()); ++i) {
      int position = start + static_cast<int>(i);
      int row = row_of(position);
      if (position < 0 || row < console.viewport_top() || row > bottom) continue;
      if (i < text.size() && i < shown.size() && text[i] == shown[i]) continue;
      console.put_cell(row, column_of(position), i < text.size() ? text[i] : ' ');
    }
    shown = text;
    place_cursor(editor.cursor());
    console.show_cursor(editor.insert_mode() ? CursorShape::block : CursorShape::underline);
  }

  void place_cursor(std::size_t index) {
    int position = std::max(start + static_cast<int>(index), 0);
    console.move_cursor(row_of(position), column_of(position));
  }
};

}  // namespace

std::string read_line(TextConsole& console, KeySource& keys, std::string_view prompt,
                      const AnswerCheck& check) {
  console.write_text(prompt);
  keys.prompt();
  LineView view{console, (console.cursor_row() - 1) * width + console.cursor_column() - 1, {}};
  LineEditor editor;
  editor.preset(check.preset);
  view.show(editor);
  for (;;) {
    Key key = keys.wait_key();  // a Ctrl+Break here leaves the cursor where it stands
    switch (editor.apply(key)) {
      case LineEditor::Outcome::edited:
        view.show(editor);
        break;
      case LineEditor::Outcome::refused:
        keys.beep();
        break;
      case LineEditor::Outcome::edited_then_refused:
        view.show(editor);
        keys.beep();
        break;
      case LineEditor::Outcome::ignored:
        break;
      case LineEditor::Outcome::cancelled:
        // To the end of the text first, so that "*Break*" follows it; the
        // end may lie past the band's last cell, on the next row.
        view.scroll_to_show(editor.text().size());
        view.place_cursor(editor.text().size());
        console.hide_cursor();
        throw RunInterrupted{RunEnding::break_key};
      case LineEditor::Outcome::done:
        if (check.refusal) {
          if (auto words = check.refusal(editor.text())) {
            keys.beep();
            keys.say(*words);
            break;
          }
        }
        // The line end goes from where the text ends, so that what comes
        // next never covers any of it (the cursor may stand before its end).
        view.scroll_to_show(editor.text().size());
        view.place_cursor(editor.text().size());
        console.hide_cursor();
        console.line_end();
        return editor.text();
    }
  }
}
