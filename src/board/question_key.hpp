#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A question key of a board file, parsed: "question.N.PART",
// "question.N.PART.M" or "question.N.answer.M.RULE", N the group from 1
// and M its answer from 1, each
// without a leading zero, each 1 to 999 (a board's bounds are smaller,
// and said by the questionnaire's reader).
struct QuestionKey {
  enum class Part {
    label,
    foreground,
    ends_line,
    blank_before,
    ask_if,
    prompt,
    answer,
    // question.N.answer.M.kind and the other keys of what an answer takes
    answer_kind,
    answer_choices,
    answer_required,
    answer_min,
    answer_max,
    answer_default,
    answer_reply_to,  // the applicant's address, which a decision's reply goes to
    answer_private,   // shown by --show only: --list masks it, the sysop's mail leaves it out
  };
  std::size_t group;
  Part part;
  std::size_t answer;  // of prompt, answer and an answer's rules; 0 for the rest

  static std::optional<QuestionKey> parse(std::string_view key);
  bool operator==(const QuestionKey&) const = default;
};

// "question.3", "question.3.label", "question.3.answer.2",
// "question.3.answer.2.kind": how a message names a group, one of its
// keys, one of its answers' keys.
std::string question_key_name(std::size_t group);
std::string question_key_name(std::size_t group, QuestionKey::Part part);
std::string question_key_name(std::size_t group, QuestionKey::Part part, std::size_t answer);
