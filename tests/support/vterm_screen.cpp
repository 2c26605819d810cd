/*
 * Runs program output through libvterm and keeps a copy of the screen that is read again only
 * where it went stale. Bytes given to feed() make libvterm call the callbacks, which find their
 * EmulatedTerminal through the user pointer and note cursor changes, answers and touched cells.
 * Two sets of flags, one byte a cell, serve two readers: shown_cells() clears unread_cells_ as it
 * refreshes shown_, and take_changed_cells() hands over changed_cells_. Damage can wait inside the
 * emulator until it is flushed, so the flags are complete only after shown_cells() has run.
 */
#include "support/vterm_screen.hpp"

#include <vterm.h>

#include <algorithm>
#include <cstring>

#include "console/cp437.hpp"

namespace {

// A property told again with the value it already had is no change: hiding a hidden cursor adds
// nothing to the counter.
int settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto* term = static_cast<EmulatedTerminal*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE && term->cursor_visible_ != (value->boolean != 0)) {
    term->cursor_visible_ = value->boolean != 0;
    ++term->visibility_changes_;
  }
  if (prop == VTERM_PROP_CURSORSHAPE && term->cursor_shape_ != value->number) {
    term->cursor_shape_ = value->number;
    ++term->shape_changes_;
  }
  return 1;
}

int damage(VTermRect rect, void* user) {
  auto* term = static_cast<EmulatedTerminal*>(user);
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    for (int column = rect.start_col; column < rect.end_col; ++column) {
      // Cells are numbered row by row from 0: with 80 columns, row 2 and column 5 give 2 * 80 + 5
      // = 165.
      auto at = static_cast<std::size_t>(row * term->columns() + column);
      if (at < term->changed_cells_.size()) term->changed_cells_[at] = term->unread_cells_[at] = 1;
    }
  }
  return 1;
}

// A scroll moves cells: what they show moves with them, and what is left
// to read again of them too (the emulator damages only what it erases).
int moverect(VTermRect dest, VTermRect src, void* user) {
  auto* term = static_cast<EmulatedTerminal*>(user);
  auto columns = static_cast<std::size_t>(term->columns());
  auto move_row = [&](int to_row, int from_row) {
    auto to = static_cast<std::size_t>(to_row) * columns + static_cast<std::size_t>(dest.start_col);
    auto from = static_cast<std::size_t>(from_row) * columns + static_cast<std::size_t>(src.start_col);
    auto width = static_cast<std::size_t>(dest.end_col - dest.start_col);
    std::copy_n(term->shown_.begin() + static_cast<std::ptrdiff_t>(from), width,
                term->shown_.begin() + static_cast<std::ptrdiff_t>(to));
    std::copy_n(term->unread_cells_.begin() + static_cast<std::ptrdiff_t>(from), width,
                term->unread_cells_.begin() + static_cast<std::ptrdiff_t>(to));
    // The place shows another cell now, so it counts as changed even when the cell moved there
    // needs no new read.
    std::fill_n(term->changed_cells_.begin() + static_cast<std::ptrdiff_t>(to), width, 1);
  };
  int rows = dest.end_row - dest.start_row;
  // Source and destination may overlap, so a row must be copied before it is written over. In a
  // scroll up by one, row 0 takes row 1 before row 1 takes row 2; a scroll down copies from the
  // bottom, or its first row would be repeated all the way down.
  if (dest.start_row <= src.start_row) {
    for (int i = 0; i < rows; ++i) move_row(dest.start_row + i, src.start_row + i);
  } else {
    for (int i = rows - 1; i >= 0; --i) move_row(dest.start_row + i, src.start_row + i);
  }
  return 1;
}

// libvterm keeps the pointer to this table, not a copy, so the table has to outlive each terminal
// that uses it.
VTermScreenCallbacks callbacks = [] {
  VTermScreenCallbacks c{};
  c.settermprop = settermprop;
  c.damage = damage;
  c.moverect = moverect;
  return c;
}();

void reply(const char* bytes, std::size_t length, void* user) {
  static_cast<EmulatedTerminal*>(user)->replies_.append(bytes, length);
}

// A colour marked as default also carries an ordinary colour type, so the default is asked about
// first. A direct RGB colour has no palette number and gives -2.
int color_index(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return -2;
}

}  // namespace

// The vectors are sized from the arguments because rows_ and columns_ are initialised after them.
// The flags start at 1, so the first shown_cells() reads the whole screen.
EmulatedTerminal::EmulatedTerminal(int rows, int columns, bool utf8)
    : changed_cells_(static_cast<std::size_t>(rows * columns), 1),
      unread_cells_(static_cast<std::size_t>(rows * columns), 1),
      shown_(static_cast<std::size_t>(rows * columns)),
      rows_(rows),
      columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, reply, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // What changed is told a stretch of a row at a time, when asked for.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_ROW);
  // libvterm wants a reset before the screen is used; it comes after the callbacks are set, so
  // what it reports reaches this object.
  vterm_screen_reset(screen_, 1);
}

// Freeing the terminal frees the screen obtained from it too.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vt_); }

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

// Waiting damage is flushed here so that none of it turns up after the flags are next cleared. The
// counters of cursor changes are not set back to zero.
void EmulatedTerminal::reset() {
  vterm_screen_reset(screen_, 1);
  vterm_screen_flush_damage(screen_);
  changed_cells_.assign(changed_cells_.size(), 1);
  unread_cells_.assign(unread_cells_.size(), 1);
  replies_.clear();
  cursor_visible_ = true;
  cursor_shape_ = 0;
}

std::string EmulatedTerminal::take_replies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

// shown_cells() goes first: its flush delivers the damage still waiting, which would otherwise be
// missing here and turn up in the next answer.
std::vector<char> EmulatedTerminal::take_changed_cells() {
  shown_cells();
  std::vector<char> changed(static_cast<std::size_t>(rows_ * columns_), 0);
  changed.swap(changed_cells_);
  return changed;
}

const std::vector<EmulatedTerminal::RawCell>& EmulatedTerminal::shown_cells() {
  vterm_screen_flush_damage(screen_);
  auto columns = static_cast<std::size_t>(columns_);
  for (int row = 0; row < rows_; ++row) {
    std::size_t first = static_cast<std::size_t>(row) * columns;
    // The flags are bytes of exactly 0 or 1, so one search for a 1 tells whether the row has
    // anything to read.
    if (std::memchr(&unread_cells_[first], 1, columns) == nullptr) continue;
    for (int column = 0; column < columns_; ++column) {
      std::size_t at = first + static_cast<std::size_t>(column);
      if (!unread_cells_[at]) continue;
      VTermPos pos{row, column};
      if (!vterm_screen_is_eol(screen_, pos)) {
        shown_[at] = raw_cell(row + 1, column + 1);
        unread_cells_[at] = 0;
        continue;
      }
      // The rest of the row holds no character (an erase): each stretch of
      // one pen is read once. The stretch's last cell is read on its own,
      // whichever way the emulator counts the stretch's end.
      while (column < columns_) {
        VTermRect stretch{row, row + 1, column, columns_};
        vterm_screen_get_attrs_extent(screen_, &stretch, VTermPos{row, column}, VTERM_ALL_ATTRS_MASK);
        // With a blank row of one pen from column 10 of 80, the end may be told as 79 or 80; both
        // give 79. Cells 10 to 78 take the blank read at 10, and 79 is read itself, so it is right
        // even where that cell begins the next pen.
        int last = std::clamp(stretch.end_col, column, columns_ - 1);
        RawCell blank = raw_cell(row + 1, column + 1);
        for (; column < last; ++column) {
          shown_[first + static_cast<std::size_t>(column)] = blank;
          unread_cells_[first + static_cast<std::size_t>(column)] = 0;
        }
        shown_[first + static_cast<std::size_t>(last)] = raw_cell(row + 1, last + 1);
        unread_cells_[first + static_cast<std::size_t>(last)] = 0;
        column = last + 1;
      }
    }
  }
  return shown_;
}

// The new size and vectors must be in place before vterm_set_size(), which can call damage() while
// it works; that function counts cells by columns().
void EmulatedTerminal::resize(int rows, int columns) {
  changed_cells_.assign(static_cast<std::size_t>(rows * columns), 1);
  unread_cells_.assign(static_cast<std::size_t>(rows * columns), 1);
  shown_.assign(static_cast<std::size_t>(rows * columns), RawCell{});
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
    // A cell holding the most characters it can has no closing zero, so the count bounds the loop
    // as well.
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

EmulatedTerminal::RawCell EmulatedTerminal::raw_cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  char32_t ch = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  // A letter with a combining accent does not fit in one character, so it gives 0 here, while
  // cell() returns both.
  if (raw.chars[0] != 0 && raw.chars[1] != 0) ch = 0;
  return {ch, color_index(raw.fg, true), color_index(raw.bg, false), raw.attrs.blink != 0};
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

// The emulator counts from 0. After a character in the last of 80 columns the cursor waits there
// for the wrap, so this gives 80, not 81.
int EmulatedTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}
