#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A question key of a board file, parsed: "question.N.PART" or
// "question.N.PART.M", N the group from 1 and M its answer from 1, each
// without a leading zero.
struct QuestionKey {
  enum class Part { label, foreground, ends_line, blank_before, prompt, answer };
  std::size_t group = 0;
  Part part = Part::label;
  std::size_t answer = 0;  // of prompt and answer

  static std::optional<QuestionKey> parse(std::string_view key);
};

// "question.3", "question.3.label", "question.3.answer.2": how a message
// names a group, one of its keys, one of its answers' keys.
std::string question_key_name(std::size_t group);
std::string question_key_name(std::size_t group, QuestionKey::Part part);
std::string question_key_name(std::size_t group, QuestionKey::Part part, std::size_t answer);
