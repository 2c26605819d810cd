#include "console/screen.hpp"

#include "console/escape_sequences.hpp"

void Screen::flush() {
  renderer_.render(console_, pending_);
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
}

void Screen::redraw() {
  renderer_.invalidate();
  flush();
}

void Screen::bell() {
  renderer_.render(console_, pending_);
  pending_ += esc::bell;
}
