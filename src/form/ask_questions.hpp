#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "board/board.hpp"
#include "file/answer_set.hpp"
#include "form/form_steps.hpp"

// Asks the board's question groups in the band, each label painted with the
// board's short name in, and hands every answer to the application file as
// soon as it is entered; the file is opened right after the handle.
void run_questionnaire(FormSteps& steps, AnswerSet& answers, const Board& board);

// A group's answers in turn, each read by `read_answer` after its prompt
// and handed to the application file as soon as it is entered; the file
// is opened right after the handle.
void take_answers(StepRunner& steps, AnswerSet& answers, const Question& question,
                  const std::function<std::string(std::string_view prompt)>& read_answer);
