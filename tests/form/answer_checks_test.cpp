/*
 * Pairs hand-built answer rules with a refusal and the exact sentence expected, then compares each
 * with what refusal_words gives for the built-in board; no caller's answer is judged here, only
 * the wording.
 */
#include "form/answer_checks.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"

namespace {

// Each refusal in the board's words, the answer's choices and bounds in
// their marks; a bound not given is said as the answer's own.
TEST(AnswerChecks, EachRefusalIsSaidInTheBoardsWordsWithItsChoicesAndBounds) {
  using Kind = AnswerRule::Kind;
  // Sets the kind alone, so a bound or choice not filled in afterwards keeps its default and the
  // case shows how an unset one is worded.
  auto rule = [](Kind kind) {
    AnswerRule made;
    made.kind = kind;
    return made;
  };
  AnswerRule yes_no = rule(Kind::yes_no);
  yes_no.choices = {"Ja", "Nein"};
  AnswerRule choice = rule(Kind::choice);
  choice.choices = {"Modem", "Telnet", "Web"};
  AnswerRule number = rule(Kind::number);
  number.least = 13;
  number.most = 99;
  AnswerRule from = rule(Kind::number);
  from.least = 1;
  AnswerRule date = rule(Kind::date);
  date.latest = "2026-12-31";
  // An unset text bound is still said as a number: least 3 alone reads "3 to 255", most 40 alone
  // "0 to 40".
  AnswerRule length = rule(Kind::text);
  length.least = 3;
  AnswerRule longest = rule(Kind::text);
  longest.most = 40;
  // Filled by position, and each rule is copied in, so finish a rule before the table.
  struct Case {
    AnswerRule rule;
    Refusal refusal;
    std::string words;
  } const cases[] = {
      {rule(Kind::text), Refusal::needed, "An answer is needed here."},
      {yes_no, Refusal::yes_no, "This takes Ja or Nein."},
      {choice, Refusal::choice, "This takes one of: Modem, Telnet, Web."},
      {number, Refusal::number, "This takes a number from 13 to 99."},
      {from, Refusal::number, "This takes a number from 1 up."},
      {rule(Kind::number), Refusal::number, "This takes a number."},
      {date, Refusal::date, "This takes a date as YYYY-MM-DD up to 2026-12-31."},
      {rule(Kind::phone), Refusal::phone, "This takes a phone number."},
      {rule(Kind::email), Refusal::email, "This takes an e-mail address."},
      {length, Refusal::length, "This takes 3 to 255 characters."},
      {longest, Refusal::length, "This takes 0 to 40 characters."},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal_words(built_in_board(), c.rule, c.refusal), c.words);
}

}  // namespace
