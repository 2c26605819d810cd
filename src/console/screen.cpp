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
  auto size = device_.window_size();
  if (!large_enough(size)) {
    // Said again when the size changes; a storm of reports of one size
    // costs nothing more.
    if (!held_ || size.columns != shown_for_.columns || size.rows != shown_for_.rows) {
      device_.write(window_message(size));
    }
    held_ = true;
    shown_for_ = size;
    renderer_.invalidate();
    return;
  }
  held_ = false;
  if (!started_) return;  // nothing of the form shows yet: the first flush draws it all
  renderer_.invalidate();
  flush();
}

// One beep per flush, after the screen it goes with: a paste of a thousand
// refused keys beeps once.
void Screen::bell() { bell_ = true; }
