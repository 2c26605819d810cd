#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "board/board.hpp"
#include "file/answer_set.hpp"
#include "form/form_driver.hpp"
#include "form/form_steps.hpp"

// Asks the board's question groups in the band, each label painted with the
// board's short name in, and hands every answer to the application file as
// soon as it is entered; the file is opened right after the handle. A
// group whose ask_if does not hold is passed by. Before each group it asks
// `go_on`: false stops it there. Returns the group it
// stopped at (the number of groups when all were asked).
std::size_t run_questionnaire(const FormIo& io, FormSteps& steps, AnswerSet& answers,
                              const std::function<bool()>& go_on);

// Whether a group is asked, by its ask_if and the answers so far.
bool asked(const Question& question, const AnswerSet& answers);

// A group's answers in turn, each read by `read_answer` after its prompt,
// held to what its kind takes, and handed to the application file as soon
// as it is entered (as its kind writes it); the file is opened right after
// the handle. With `ask_handle_again`, an empty handle is no answer: it is
// called (to say so and ask again) and the handle read again.
void take_answers(const Board& board, StepRunner& steps, AnswerSet& answers,
                  const Question& question,
                  const std::function<std::string(std::string_view prompt,
                                                  const AnswerCheck& check)>& read_answer,
                  const std::function<void()>& ask_handle_again = {});

// `ask_again` where the run names files from any handle (a caller's run),
// so that an empty handle is asked again; else none, and an empty handle
// is the local run's "Bad file name".
std::function<void()> handle_asked_again(const FormIo& io, std::function<void()> ask_again);
