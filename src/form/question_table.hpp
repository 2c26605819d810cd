#pragma once
#include <string>
#include <vector>

#include "board/board.hpp"
#include "file/answer_set.hpp"
#include "form/painted_text.hpp"

struct QuestionGroup {
  PaintedLabel label;
  bool label_ends_line;  // false: the single answer is typed right behind the label
  bool blank_line;       // an empty line comes before the label
  std::vector<std::string> prompts;
  std::vector<AnswerSlot> slots;  // one per prompt
};

// The ten question groups, in the order they are asked; label 9 names the
// board's short name.
std::vector<QuestionGroup> question_table(const Board& board);
