#include "support/vterm_screen.hpp"

#include <vterm.h>

#include "console/cp437.hpp"

namespace {

int settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto* term = static_cast<EmulatedTerminal*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) term->cursor_visible_ = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) term->cursor_shape_ = value->number;
  return 1;
}

VTermScreenCallbacks callbacks = [] {
  VTermScreenCallbacks c{};
  c.settermprop = settermprop;
  return c;
}();

void reply(const char* bytes, std::size_t length, void* user) {
  static_cast<EmulatedTerminal*>(user)->replies_.append(bytes, length);
}

int color_index(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return -2;
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns, bool utf8) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, reply, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() { vterm_free(vt_); }

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string EmulatedTerminal::take_replies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

void EmulatedTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

EmulatedTerminal::Cell EmulatedTerminal::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  Cell cell;
  if (raw.chars[0] == 0) {
    cell.glyph = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i]; ++i) {
      cp437::append_utf8_char(cell.glyph, raw.chars[i]);
    }
  }
  cell.fg = color_index(raw.fg, true);
  cell.bg = color_index(raw.bg, false);
  cell.blink = raw.attrs.blink;
  cell.bold = raw.attrs.bold;
  return cell;
}

std::string EmulatedTerminal::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += cell(row, column).glyph;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int EmulatedTerminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int EmulatedTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}
