#pragma once
#include <string>

#include "board/board.hpp"
#include "console/plain_screen.hpp"
#include "form/form_driver.hpp"
#include "run/run_report.hpp"

// The line that stands for the title banner on a plain screen.
std::string plain_title(const Board& board);

// The plain sign-off's last line: nothing else says a key ends the run.
inline constexpr std::string_view plain_last_words = "Press any key to finish.";

// One application in plain text on `screen` (which is io.display), for a
// caller whose terminal takes no escape sequence: the title line, the same
// question groups and answers in the same order (each label a line or a
// prompt, each answer typed with echo), the closing message as lines and
// the sign-off's name line once, and a line saying that any key ends the
// run, as it then does. The file is
// the painted form's for the same answers, and the run ends as every run
// does.
RunReport run_plain_form(FormIo& io, PlainScreen& screen);
