#pragma once
#include <string>
#include <string_view>

#include "console/plain_screen.hpp"
#include "keyboard/key_source.hpp"

// Reads one answer on a plain screen, with what a plain terminal can show:
// the prompt, then each character echoed as it is typed; Backspace erases
// the last one (backspace, blank, backspace), Ctrl+W the word before the
// cursor, Ctrl+U or Esc the whole answer, Tab types blanks to the next
// multiple of 8, Ctrl+R writes the line (the label or the prompt, and the
// answer so far) again on a new line, and Enter ends it with a line end.
// The length limit and the characters an answer may not hold beep as in
// the painted form, and so do the keys that move between lines; beside the
// bell each is said once an answer in words, on a line of its own, the
// line being typed written again after them. The keys that move along the
// line do nothing. Ctrl+C raises RunInterrupted.
std::string read_plain_line(PlainScreen& screen, KeySource& keys, std::string_view prompt);
