#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/answer_rule.hpp"
#include "console/painted_text.hpp"

// One question group a board asks: its label, painted letter by letter,
// and the answers read after it, each with the label of its line in the
// application file. Texts are CP437, as shown.
struct Question {
  // As written: "{short_name}" stands for the board's short name.
  std::string label;
  // One hex digit a character of the label outside the words that hold
  // the short name (those are painted by the word rule), as many as there
  // are such characters (the reader holds it to that); empty: every word
  // by the word rule.
  std::string foreground;
  // Both as the board file says, or by its defaults (the reader's).
  bool ends_line{};                      // false: the first answer is typed behind the label
  bool blank_before{};                   // an empty row comes before the label
  std::vector<std::string> prompts;      // one an answer; "" for none
  std::vector<std::string> file_labels;  // one an answer: "Real Name: "
  std::vector<AnswerRule> rules;         // one an answer: what it takes
  std::optional<AskIf> ask_if;           // asked only when an earlier answer holds a value

  bool operator==(const Question&) const = default;
};

// The groups in the order they are asked; the first one's one answer is
// the handle, which names the file.
struct Questionnaire {
  std::vector<Question> groups;

  std::size_t answer_count() const;
  // Every answer's file label, in the order asked.
  std::vector<std::string> file_labels() const;
};

// What a questionnaire may hold.
namespace question_rules {
inline constexpr std::size_t most_groups = 40;
inline constexpr std::size_t most_answers_a_group = 9;
inline constexpr std::size_t most_answers = 100;
inline constexpr std::size_t widest_label = 79;  // columns, the short name in
inline constexpr std::size_t widest_prompt = 20;
inline constexpr std::size_t longest_file_label = 40;
}  // namespace question_rules

// A question's label as a board shows it: the short name in, each
// character in its colour, in runs of one colour each. A word that holds
// the short name (with what touches it, as the "?" of "{short_name}?") is
// painted by the word rule; so is every word of a label without a mask:
// its characters take 15, 11, 3, 9 and 1 in turn and 8 from the sixth on,
// and a blank takes 15.
PaintedText painted_label(const Question& question, std::string_view short_name);

// How many characters of a label the mask colours: those outside the
// words that hold the short name.
std::size_t masked_characters(std::string_view label);
