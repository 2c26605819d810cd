#include "console/screen.hpp"

#include "console/escape_sequences.hpp"

void Screen::flush() {
  renderer_.render(console_, pending_);
  if (bell_) pending_ += esc::bell;
  bell_ = false;
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
}

void Screen::redraw() {
  renderer_.invalidate();
  flush();
}

// One beep per flush, after the screen it goes with: a paste of a thousand
// refused keys beeps once.
void Screen::bell() { bell_ = true; }
