/*
 * Turns the text of a question key into its group, part and answer number, and builds the same
 * text back for messages. Both ways go through the same three tables, so a part entered in one of
 * them is read and named alike, while a part in none of them would never be parsed and would get
 * an empty name.
 */
#include "board/question_key.hpp"

#include <algorithm>
#include <utility>

#include "board/numbered_key.hpp"

namespace {

using Part = QuestionKey::Part;

// Parts of the group as a whole: the name must end the key, and the answer number stays 0.
constexpr std::pair<std::string_view, Part> whole_parts[] = {{"label", Part::label},
                                                             {"foreground", Part::foreground},
                                                             {"ends_line", Part::ends_line},
                                                             {"blank_before", Part::blank_before},
                                                             {"ask_if", Part::ask_if}};
constexpr std::pair<std::string_view, Part> numbered_parts[] = {{"prompt", Part::prompt},
                                                                {"answer", Part::answer}};
// What an answer takes: question.N.answer.M.kind and the rest.
constexpr std::pair<std::string_view, Part> answer_rule_parts[] = {
    {"kind", Part::answer_kind},         {"choices", Part::answer_choices},
    {"required", Part::answer_required}, {"min", Part::answer_min},
    {"max", Part::answer_max},           {"default", Part::answer_default},
    {"reply_to", Part::answer_reply_to}, {"private", Part::answer_private}};

// The numbers of a question's keys: 1 to 999.
constexpr std::size_t most_number = 999;

std::string_view part_name(Part part) {
  for (const auto& [name, each] : whole_parts) {
    if (each == part) return name;
  }
  for (const auto& [name, each] : numbered_parts) {
    if (each == part) return name;
  }
  for (const auto& [name, each] : answer_rule_parts) {
    if (each == part) return name;
  }
  return {};
}

}  // namespace

// Takes the key apart from the front. "question.3.answer.2.kind" gives group 3, leaves
// "answer.2.kind", matches "answer", takes 2 and finds "kind" among the rules: {3, answer_kind,
// 2}. "question.3" alone and "question.03.label" are no question keys.
std::optional<QuestionKey> QuestionKey::parse(std::string_view key) {
  constexpr std::string_view start = "question.";
  if (key.substr(0, start.size()) != start) return std::nullopt;
  key.remove_prefix(start.size());
  auto group = take_key_number(key, most_number);
  if (!group || key.empty() || key.front() != '.') return std::nullopt;
  key.remove_prefix(1);
  for (const auto& [name, part] : whole_parts) {
    if (key == name) return QuestionKey{*group, part, 0};
  }
  for (const auto& [name, part] : numbered_parts) {
    // The first test also guards the second: once the name matches, the key is at least that long,
    // and substr cannot throw for a start past the end.
    if (key.substr(0, name.size()) != name || key.substr(name.size(), 1) != ".") continue;
    key.remove_prefix(name.size() + 1);
    auto answer = take_key_number(key, most_number);
    if (!answer) return std::nullopt;
    if (key.empty()) return QuestionKey{*group, part, *answer};
    // Only an answer has keys below its number: question.3.prompt.2.kind is refused here.
    if (part != Part::answer || key.front() != '.') return std::nullopt;
    key.remove_prefix(1);
    for (const auto& [rule_name, rule_part] : answer_rule_parts) {
      if (key == rule_name) return QuestionKey{*group, rule_part, *answer};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::string question_key_name(std::size_t group) { return "question." + std::to_string(group); }

std::string question_key_name(std::size_t group, Part part) {
  return question_key_name(group) + "." + std::string(part_name(part));
}

std::string question_key_name(std::size_t group, Part part, std::size_t answer) {
  bool of_answer = std::any_of(std::begin(answer_rule_parts), std::end(answer_rule_parts),
                               [&](const auto& each) { return each.second == part; });
  // Prompt and answer put the number last (question.3.prompt.2). A rule's name goes after the
  // answer's own key, which the call below builds by coming through this line with Part::answer.
  if (!of_answer) return question_key_name(group, part) + "." + std::to_string(answer);
  return question_key_name(group, Part::answer, answer) + "." + std::string(part_name(part));
}
