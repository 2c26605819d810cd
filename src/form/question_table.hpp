#pragma once
#include <string>
#include <vector>

#include "board/board.hpp"
#include "form/painted_text.hpp"

struct QuestionGroup {
  PaintedLabel label;
  bool label_ends_line;  // false: the first answer is typed right behind the label
  bool blank_line;       // an empty line comes before the label
  std::vector<std::string> prompts;
  std::vector<std::string> file_labels;  // one per prompt: its answer's line in the file
};

// The board's question groups, in the order they are asked, each label
// painted with the board's short name in.
std::vector<QuestionGroup> question_table(const Board& board);
