#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/answer_rule.hpp"
#include "board/board_file_reader.hpp"
#include "board/question_key.hpp"

// What one answer takes, read from its keys (question.N.answer.M.kind,
// .choices, .required, .min, .max, .default), each fault told to the
// reader at its line and column. `key` names a key of the answer's.
//
//   kind = text | yes_no | choice | number | date | phone | email
//   choices = A | B | C     a choice's (yes_no: its two words, Yes | No by default)
//   required = yes | no     no by default
//   min = 3, max = 20       a text's characters, a number's value, a date's day
//   default = TEXT          the answer's line at the start, one its kind takes
using AnswerKeys = std::map<QuestionKey::Part, const BoardFileReader::Value*>;
AnswerRule read_answer_rule(BoardFileReader& reader, const AnswerKeys& keys,
                            const std::function<std::string(QuestionKey::Part)>& key);

// A group's ask_if ("LABEL is VALUE", "LABEL is not VALUE"), read against
// the answers asked before it: each earlier answer's label (without its
// colon and blanks, CP437) and what it takes.
struct EarlierAnswer {
  std::string label;
  AnswerRule rule;
};
std::optional<AskIf> read_ask_if(BoardFileReader& reader, const BoardFileReader::Value& value,
                                 const std::string& key, const std::vector<EarlierAnswer>& earlier);
