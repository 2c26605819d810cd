#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "file/answer_set.hpp"
#include "form/form_steps.hpp"
#include "form/question_table.hpp"

// Asks the board's question groups in the band and hands every answer to the
// application file as soon as it is entered; the file is opened right after
// the handle.
void run_questionnaire(FormSteps& steps, AnswerSet& answers,
                       const std::vector<QuestionGroup>& table);

// A group's answers in turn, each read by `read_answer` after its prompt
// and handed to the application file as soon as it is entered; the file
// is opened right after the handle.
void take_answers(StepRunner& steps, AnswerSet& answers, const QuestionGroup& group,
                  const std::function<std::string(std::string_view prompt)>& read_answer);
