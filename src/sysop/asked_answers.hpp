#pragma once
#include "board/questionnaire.hpp"
#include "review/application_record.hpp"

// The answers a board's questionnaire asks, as the sysop's commands read
// its files by them: each one's file label, kind, whether it is required,
// and what its group is asked only after.
FileLabels asked_answers(const Questionnaire& questions);
