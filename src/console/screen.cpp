#include "console/screen.hpp"

#include "console/escape_sequences.hpp"
#include "console/window_message.hpp"

void Screen::flush() {
  if (held_) return;
  renderer_.render(console_, pending_);
  if (bell_) pending_ += esc::bell;
  bell_ = false;
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
  started_ = true;
}

void Screen::redraw() {
  if (held_) {
    device_.write(window_message(window_));  // the terminal lost the message too
    return;
  }
  if (!started_) return;  // nothing of the form shows yet: the first flush draws it all
  renderer_.invalidate();
  flush();
}

void Screen::set_window(WindowSize size) {
  bool same = size == window_;
  window_ = size;
  if (!large_enough(size)) {
    // Said again when the size changes; a storm of reports of one size
    // costs nothing more.
    if (!held_ || !same) device_.write(window_message(size));
    held_ = true;
    renderer_.invalidate();
    return;
  }
  if (held_) {
    held_ = false;
    if (started_) {
      renderer_.invalidate();
      flush();
    }
    return;
  }
  // A larger window on a terminal that shows the form: what it showed may
  // have moved (a terminal that reflows), so it is drawn again.
  if (!same) redraw();
}

void Screen::set_cp437(bool cp437) {
  if (dialect_.cp437 == cp437) return;
  dialect_.cp437 = cp437;
  renderer_ = ScreenRenderer(dialect_);
  if (started_ && !held_) flush();
}

void Screen::notice(std::string_view text) {
  if (notice_row_ != 0) console_.set_row_text(notice_row_, "", 7, 0);
  notice_row_ = 0;
  if (text.empty()) return;
  notice_row_ = window_.rows == TextConsole::rows - 1 ? 13 : TextConsole::rows;
  console_.set_row_text(notice_row_, text, 14, 0);
}

// One beep per flush, after the screen it goes with: a paste of a thousand
// refused keys beeps once.
void Screen::bell() { bell_ = true; }
