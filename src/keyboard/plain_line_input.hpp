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
// bell (one for a burst of them) each is said once an answer in `words`,
// on a line of its own, the line being typed not written again (Ctrl+R
// does that). The keys that move along the line do nothing. Ctrl+C raises
// RunInterrupted.
struct PlainLineWords {
  std::string_view key_refused;  // a key the form does not take
  std::string_view too_long;     // past the 255 characters
};
// The line starts as `check` presets it (where the program echoes); an
// answer it refuses is not ended: the words are said on a line of their
// own, with the bell, and the line written again for editing.
std::string read_plain_line(PlainScreen& screen, KeySource& keys, std::string_view prompt,
                            const PlainLineWords& words, const AnswerCheck& check = {});
