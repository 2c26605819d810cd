#pragma once
#include "file/answer_set.hpp"
#include "form/form_steps.hpp"
#include "form/question_table.hpp"

// Asks the ten question groups in the band and hands every answer to the
// application file as soon as it is entered; the file is opened right after
// the handle.
void run_questionnaire(FormSteps& steps, AnswerSet& answers,
                       const std::vector<QuestionGroup>& table);
