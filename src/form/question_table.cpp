/*
 * Builds the form's question groups from the board's questions, joining neighbouring characters of
 * one colour into a single run.
 */
#include "form/question_table.hpp"

namespace {

// The label as runs of one colour each.
PaintedLabel paint(const ShownLabel& shown) {
  PaintedLabel label;
  for (std::size_t i = 0; i < shown.text.size(); ++i) {
    // Each byte of the text needs its entry in colors: "AB:" with 15, 15, 7 becomes "AB" in 15 and
    // ":" in 7.
    if (label.empty() || label.back().color != shown.colors[i])
      label.push_back({shown.colors[i], ""});
    label.back().text += shown.text[i];
  }
  return label;
}

}  // namespace

std::vector<QuestionGroup> question_table(const Board& board) {
  std::vector<QuestionGroup> table;
  for (const Question& question : board.questions.groups) {
    table.push_back({paint(shown_label(question, board.short_name)), question.ends_line,
                     question.blank_before, question.prompts, question.file_labels});
  }
  return table;
}
