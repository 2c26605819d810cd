/*
 * Puts the board's wording and an answer's rule together into what the caller is told.
 * answer_check() builds a check whose refusal function runs check_answer() on each answer and,
 * when that yields a Refusal, has refusal_words() choose the board's sentence and fill its marks
 * from the rule. An accepted answer yields no words at all.
 */
#include "form/answer_checks.hpp"

#include <variant>

#include "console/text_marks.hpp"

namespace {

std::string joined(const std::vector<std::string>& choices, const std::string& between) {
  std::string text;
  // The separator goes before each choice but the first, so no choices give an empty text and one
  // choice stands alone.
  for (std::size_t i = 0; i < choices.size(); ++i) text += (i == 0 ? "" : between) + choices[i];
  return text;
}

template <class T>
std::string range_words(const Board& board, const std::optional<T>& least,
                        const std::optional<T>& most) {
  // Number bounds are turned into digits, while date bounds are strings already and go in as they
  // are.
  auto as_text = [](const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      return value;
    } else {
      return std::to_string(value);
    }
  };
  // The sentence depends on which bounds are set: with only a least of 18 it is range_least with
  // {min} as 18, and with neither bound it is empty, so {range} is filled with nothing.
  std::string words = least && most ? board.say(Words::range_both)
                      : least       ? board.say(Words::range_least)
                      : most        ? board.say(Words::range_most)
                                    : std::string();
  if (least) fill_mark(words, "{min}", as_text(*least));
  if (most) fill_mark(words, "{max}", as_text(*most));
  return words;
}

}  // namespace

std::string refusal_words(const Board& board, const AnswerRule& rule, Refusal refusal) {
  std::string words;
  switch (refusal) {
    case Refusal::needed:
      return board.say(Words::refused_needed);
    case Refusal::yes_no:
      words = board.say(Words::refused_yes_no);
      fill_mark(words, "{choices}", joined(rule.choices, " or "));
      return words;
    case Refusal::choice:
      words = board.say(Words::refused_choice);
      fill_mark(words, "{choices}", joined(rule.choices, ", "));
      return words;
    case Refusal::number:
      words = board.say(Words::refused_number);
      fill_mark(words, "{range}", range_words(board, rule.least, rule.most));
      return words;
    case Refusal::date:
      words = board.say(Words::refused_date);
      fill_mark(words, "{range}", range_words(board, rule.earliest, rule.latest));
      return words;
    case Refusal::phone:
      return board.say(Words::refused_phone);
    case Refusal::email:
      return board.say(Words::refused_email);
    case Refusal::length:
      words = board.say(Words::refused_length);
      // A length bound the rule leaves open is still named in the sentence, as 0 or 255.
      fill_mark(words, "{min}", std::to_string(rule.least.value_or(0)));
      fill_mark(words, "{max}", std::to_string(rule.most.value_or(255)));
      return words;
  }
  return words;
}

AnswerCheck answer_check(const Board& board, const AnswerRule& rule) {
  AnswerCheck check;
  check.preset = rule.preset;
  // With no refusal function set, nothing is checked; a rule that differs only in its preset still
  // gets one.
  if (rule == AnswerRule{}) return check;  // free text: anything goes
  // The rule is copied into the function, but the board is held by reference and must outlive the
  // check.
  check.refusal = [&board, rule](const std::string& answer) -> std::optional<std::string> {
    auto checked = check_answer(rule, answer);
    if (const auto* refusal = std::get_if<Refusal>(&checked))
      return refusal_words(board, rule, *refusal);
    return std::nullopt;
  };
  return check;
}
