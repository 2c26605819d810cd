#pragma once
#include <string>
#include <string_view>

#include "console/text_console.hpp"
#include "keyboard/key_source.hpp"

// Reads one edited line: the prompt at the cursor, then the applicant's text
// shown as it is edited, in the colours in force, wrapping after column 80
// and scrolling the viewport. Returns the text without the Enter, after a
// line end from the row where the cursor stood. Ctrl+C moves the cursor to
// the end of the text and raises RunInterrupted. The line starts as
// `check` presets it; an answer it refuses is not ended: the bell rings,
// the words are said (KeySource::say) and the line stays for editing.
std::string read_line(TextConsole& console, KeySource& keys, std::string_view prompt,
                      const AnswerCheck& check = {});
