#pragma once
#include <optional>
#include <string_view>

#include <utility>
#include <vector>

#include "board/board_file_reader.hpp"
#include "board/question_key.hpp"
#include "board/questionnaire.hpp"

// The question keys of a board file (N counts the groups from 1, M a
// group's answers from 1, both without gaps):
//
//   question.N.label = "Where Did You Hear About {short_name}?"
//   question.N.foreground = "FB391..."   optional: a colour digit a character
//   question.N.ends_line = yes | no      no: the one answer follows the label
//   question.N.blank_before = yes | no   an empty row before the label
//   question.N.prompt.M = "1) "          optional: the prompt before answer M
//   question.N.answer.M = "Heard From: " the answer's label in the file
//
// ends_line is no by default for a group of one answer without a prompt,
// else yes; blank_before is yes but for group 1, whose one answer is the
// handle.
//
// A question key's value, and the key as parsed.
using KeyedValue = std::pair<const BoardFileReader::Value*, QuestionKey>;

// The questionnaire a board file's question keys give (`keys`, each parsed
// once), in CP437, held to every rule of one (questionnaire.hpp), with
// `short_name` (CP437) in the labels to measure them. Nothing when the file
// has no question key; a fault is told to the reader, at the line and the
// column.
std::optional<Questionnaire> read_questionnaire(BoardFileReader& reader,
                                                const std::vector<KeyedValue>& keys,
                                                std::string_view short_name);
