#pragma once
#include <string>

#include "board/board.hpp"
#include "console/plain_screen.hpp"
#include "form/form_driver.hpp"
#include "run/run_report.hpp"

// The line that stands for the title banner on a plain screen.
std::string plain_title(const Board& board);

// One application in plain text on `screen` (which is io.display), for a
// caller whose terminal takes no escape sequence: the title line and a line
// on how the form works, the same question groups and answers in the same
// order (each label a line or a prompt, each answer typed with echo), the
// closing message as lines and the sign-off's name line once, and a line
// saying that any key (Enter, where the client sends whole lines) ends the
// run, as it then does. The file is the painted form's for the same
// answers, and the run ends as every run does.
RunReport run_plain_form(FormIo& io, PlainScreen& screen);

// The question groups from `first_group` on, in plain text, and the plain
// sign-off: the whole plain form's, or the rest of a painted form whose
// client turned to sending whole lines.
void finish_plain_form(const FormIo& io, StepRunner& steps, PlainScreen& screen, AnswerSet& answers,
                       std::size_t first_group);
