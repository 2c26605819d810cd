// What each kind of answer takes and what it refuses.
#include "board/answer_rule.hpp"

#include <gtest/gtest.h>

#include "run/answer_text.hpp"

namespace {

using Kind = AnswerRule::Kind;

// What the check makes of an answer: the answer taken ("=...") or the refusal.
std::string outcome(const AnswerRule& rule, std::string_view answer) {
  // A taken answer is marked with "=", so an empty one that stands ("=") can't be mistaken for a
  // refusal, nor a typed word such as "date" for the refusal of that name.
  auto checked = check_answer(rule, answer);
  if (const auto* taken = std::get_if<std::string>(&checked)) return "=" + *taken;
  // Each refusal is spelled out by its own case; a value none of them covers falls through to "?",
  // which no row of the table expects, so its row fails.
  switch (std::get<Refusal>(checked)) {
    case Refusal::needed:
      return "needed";
    case Refusal::yes_no:
      return "yes_no";
    case Refusal::choice:
      return "choice";
    case Refusal::number:
      return "number";
    case Refusal::date:
      return "date";
    case Refusal::phone:
      return "phone";
    case Refusal::email:
      return "email";
    case Refusal::length:
      return "length";
  }
  return "?";
}

// A yes_no rule needs its two choices filled in, as the answer comes back in the spelling of the
// choice: " NO " is taken as "No".
AnswerRule of(Kind kind) {
  AnswerRule rule;
  rule.kind = kind;
  if (kind == Kind::yes_no) rule.choices = {"Yes", "No"};
  return rule;
}

TEST(AnswerRule, EachKindTakesItsOwnAndRefusesTheRest) {
  AnswerRule rules_choice = of(Kind::choice);
  rules_choice.choices = {"Modem", "Telnet", "Web"};
  // Both bounds belong to the range: 1 and 99 are taken, 0 and 100 refused.
  AnswerRule ranged = of(Kind::number);
  ranged.least = 1;
  ranged.most = 99;
  AnswerRule dated = of(Kind::date);
  dated.earliest = "2000-01-01";
  dated.latest = "2026-12-31";
  // For text the same two fields bound the length, not a value: 3 to 5 characters here, so "ab"
  // and "abcdef" are refused.
  AnswerRule short_text = of(Kind::text);
  short_text.least = 3;
  short_text.most = 5;
  // With an answer required, blanks alone count as none: "   " is refused as needed, not as a bad
  // email.
  AnswerRule needed = of(Kind::email);
  needed.required = true;
  // The rule is held by reference, so rows share the rules set up above, which must stay alive and
  // unchanged until the loop is done.
  struct Case {
    const AnswerRule& rule;
    std::string answer, outcome;
  };
  const AnswerRule text = of(Kind::text), yes_no = of(Kind::yes_no), number = of(Kind::number), date = of(Kind::date),
                   phone = of(Kind::phone), email = of(Kind::email);
  // Text keeps its blanks, while " -7 " comes back as "-7". Twenty nines are past 64 bits and must
  // be refused, not wrapped. February 29 follows the Gregorian rule: 2000 divides by 400 and has
  // one, 1900 divides only by 100 and has none.
  const Case cases[] = {
      {text, "  anything at all ", "=  anything at all "},
      {text, "", "="},
      {short_text, "abc", "=abc"},
      {short_text, "abcde", "=abcde"},
      {short_text, "ab", "length"},
      {short_text, "abcdef", "length"},
      {short_text, "", "="},  // not required: an empty answer stands
      {yes_no, "yes", "=Yes"},
      {yes_no, " NO ", "=No"},
      {yes_no, "maybe", "yes_no"},
      {yes_no, "y", "yes_no"},
      {rules_choice, "telnet", "=Telnet"},
      {rules_choice, "Fax", "choice"},
      {number, "42", "=42"},
      {number, " -7 ", "=-7"},
      {number, "+3", "=+3"},
      {number, "4.5", "number"},
      {number, "12a", "number"},
      {number, "99999999999999999999", "number"},
      {ranged, "1", "=1"},
      {ranged, "99", "=99"},
      {ranged, "0", "number"},
      {ranged, "100", "number"},
      {date, "2024-02-29", "=2024-02-29"},
      {date, "2023-02-29", "date"},
      {date, "2000-02-29", "=2000-02-29"},
      {date, "1900-02-29", "date"},
      {date, "2024-04-31", "date"},
      {date, "2024-01-31", "=2024-01-31"},
      {date, "2024-01-32", "date"},
      {date, "2024-05-31", "=2024-05-31"},
      {date, "2024-10-31", "=2024-10-31"},
      {date, "2024-13-01", "date"},
      {date, "24-01-01", "date"},
      {date, "2024/01/01", "date"},
      {dated, "2000-01-01", "=2000-01-01"},
      {dated, "2026-12-31", "=2026-12-31"},
      {dated, "1999-12-31", "date"},
      {dated, "2027-01-01", "date"},
      {phone, "+1 (555) 010-0142", "=+1 (555) 010-0142"},
      {phone, "555-0142", "=555-0142"},
      {phone, "12", "phone"},
      {phone, "555 0142 ext 2", "phone"},
      {email, "sysop@example.org", "=sysop@example.org"},
      {email, "sysop@localhost", "email"},
      {email, "a;b@example.org", "email"},
      {email, "a,b@example.org", "email"},
      {email, "sys op@example.org", "email"},
      {email, "@example.org", "email"},
      {email, "a@b@example.org", "email"},
      {email, "a@example..org", "email"},
      {email, "a@.example.org", "email"},
      {needed, "", "needed"},
      {needed, "   ", "needed"},
      {needed, "jo@example.org", "=jo@example.org"},
  };
  // EXPECT_EQ lets the later rows run after a failure, and the quotes in the message make blanks
  // in the answer visible.
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.rule, c.answer), c.outcome) << kind_name(c.rule.kind) << " '" << c.answer << "'";
  }
}

TEST(AnswerRule, AnAskIfValueIsHeldWithoutRegardToCaseOrBlanks) {
  // The whole value has to match once blanks at the ends and case are set aside: "yes please"
  // begins with "yes" but doesn't hold it.
  EXPECT_TRUE(answer_text::holds_value("Yes", "yes"));
  EXPECT_TRUE(answer_text::holds_value("  telnet ", "Telnet"));
  EXPECT_FALSE(answer_text::holds_value("yes please", "yes"));
  // Each kind's name must lead back to the same kind. The list is written by hand, so a new kind
  // is tested only once it is added here.
  for (auto kind : {Kind::text, Kind::yes_no, Kind::choice, Kind::number, Kind::date, Kind::phone, Kind::email})
    EXPECT_EQ(kind_named(kind_name(kind)), kind);
  EXPECT_FALSE(kind_named("boolean"));
}

}  // namespace
