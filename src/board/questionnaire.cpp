/*
 * Paints a question's label and counts what a questionnaire asks. One splitter cuts a label into
 * blanks and words and tells which words hold the short name's mark; painting and the mask count
 * both go through it, so they agree on which characters take a mask digit. The mark is replaced
 * only after the split, so blanks in the short name itself never cut a word.
 */
#include "board/questionnaire.hpp"

#include "board/board_grammar.hpp"

namespace {

// The colour of a word's character by the word rule.
int word_rule_color(std::size_t place_in_word) {
  constexpr int colors[] = {15, 11, 3, 9, 1};
  return place_in_word < 5 ? colors[place_in_word] : 8;
}

// Calls `each(word, holds_short_name)` for every word and `each(" ", false)`
// for every blank, in order.
template <class Each>
void for_each_piece(std::string_view label, Each&& each) {
  while (!label.empty()) {
    if (label.front() == ' ') {
      each(label.substr(0, 1), false);
      label.remove_prefix(1);
      continue;
    }
    std::string_view word = label.substr(0, label.find(' '));
    each(word, word.find(board_grammar::short_name_mark) != std::string_view::npos);
    label.remove_prefix(word.size());
  }
}

std::string with_short_name(std::string_view word, std::string_view short_name) {
  std::string out;
  const std::string_view mark = board_grammar::short_name_mark;
  for (std::size_t at = 0; at < word.size();) {
    if (word.substr(at, mark.size()) == mark) {
      out += short_name;
      at += mark.size();
    } else {
      out += word[at++];
    }
  }
  return out;
}

}  // namespace

std::size_t Questionnaire::answer_count() const {
  std::size_t count = 0;
  for (const Question& group : groups) count += group.file_labels.size();
  return count;
}

std::vector<std::string> Questionnaire::file_labels() const {
  std::vector<std::string> labels;
  for (const Question& group : groups)
    labels.insert(labels.end(), group.file_labels.begin(), group.file_labels.end());
  return labels;
}

PaintedText painted_label(const Question& question, std::string_view short_name) {
  PaintedText painted;
  std::size_t next_digit = 0;
  bool masked = !question.foreground.empty();
  for_each_piece(question.label, [&](std::string_view piece, bool holds_short_name) {
    std::string text = holds_short_name ? with_short_name(piece, short_name) : std::string(piece);
    for (std::size_t i = 0; i < text.size(); ++i) {
      int color = word_rule_color(i);  // a blank, a piece of its own, takes 15
      // The mask skips words with the short name, so its digits do not depend on that name's
      // length: for "Hi {short_name}?" it has three, for H, i and the blank. With fewer digits
      // than that, at() throws.
      if (masked && !holds_short_name)
        color = *board_grammar::colour_digit(question.foreground.at(next_digit++));
      // Neighbours of one colour share a run, across pieces too: "A B" without a mask is one run
      // in 15.
      if (painted.empty() || painted.back().color != color) painted.push_back({color, ""});
      painted.back().text += text[i];
    }
  });
  return painted;
}

std::size_t masked_characters(std::string_view label) {
  std::size_t count = 0;
  for_each_piece(label, [&](std::string_view piece, bool holds_short_name) {
    if (!holds_short_name) count += piece.size();
  });
  return count;
}
