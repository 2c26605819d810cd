#include "console/screen.hpp"

#include "console/escape_sequences.hpp"
#include "console/form_layout.hpp"
#include "console/window_message.hpp"

void Screen::flush() {
  if (held_) {
    if (message_due_)
      pending_ += window_message(window_, window_words_, renderer_.dialect().charset);
    message_due_ = false;
    if (bell_) pending_ += esc::bell;  // a key the held form did not take
    bell_ = false;
  } else if (!starting_) {
    if (redraw_due_) renderer_.invalidate();
    redraw_due_ = false;
    renderer_.render(console_, pending_);
    // One beep per flush, after the screen it goes with: a paste of a
    // thousand refused keys beeps once.
    if (bell_) pending_ += esc::bell;
    bell_ = false;
  }
  if (!questions_.empty()) {
    pending_ += questions_;
    questions_.clear();
    // A question moves the cursor (and the character set's leaves a mark):
    // what the terminal shows is no longer known.
    renderer_.invalidate();
  }
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
  if (prompt_due_ && !held_) device_.go_ahead();
  prompt_due_ = false;
}

void Screen::leave() {
  // What is not sent yet stays unsent: the caller's side showed the last
  // answer itself (a client that turned to sending whole lines).
  pending_.clear();
  questions_.clear();
  device_.write(esc::restore_modes(renderer_.dialect().cursor_shapes) + "\r\n");
  renderer_.invalidate();
}

void Screen::set_window(WindowSize size) {
  bool same = size == window_;
  window_ = size;
  if (!large_enough(size)) {
    // Said again when the size changes; a storm of reports of one size
    // costs nothing more.
    if (!held_ || !same) message_due_ = true;
    held_ = true;
    return;
  }
  if (held_) {
    // The message took the terminal: the form is drawn whole.
    held_ = false;
    redraw_due_ = true;
    return;
  }
  // A larger window on a terminal that shows the form: what it showed may
  // have moved (a terminal that reflows), so it is drawn again.
  if (!same) redraw_due_ = true;
}

template <class T>
void Screen::change_dialect(T TerminalDialect::*field, T value) {
  if (renderer_.dialect().*field == value) return;
  TerminalDialect dialect = renderer_.dialect();
  dialect.*field = value;
  renderer_ = ScreenRenderer(dialect);  // what the terminal shows is painted anew
}

void Screen::set_charset(Charset charset) { change_dialect(&TerminalDialect::charset, charset); }

void Screen::set_cursor_shapes(bool shapes) {
  change_dialect(&TerminalDialect::cursor_shapes, shapes);
}

void Screen::notice(std::string_view text) {
  if (notice_row_ != 0) console_.set_row_text(notice_row_, "", 7, 0);
  notice_row_ = 0;
  if (text.empty()) return;
  notice_row_ =
      window_.rows == form_layout::least_window.rows ? form_layout::blank_row : TextConsole::rows;
  console_.set_row_text(notice_row_, text, 14, 0);
}
