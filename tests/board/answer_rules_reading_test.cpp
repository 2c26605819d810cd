// What a board file says each answer takes (question.N.answer.M.kind and
// the keys beside it, question.N.ask_if), and each fault of them named at
// its line and column in words a sysop can act on.
#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "support/board_file_text.hpp"

namespace {

using Kind = AnswerRule::Kind;

// Lines 31 on: a board's own questions with what each answer takes.
const std::string checked_groups = R"(question.1.label = Your Handle:
question.1.answer.1 = "Handle: "
question.2.label = Your E-mail:
question.2.answer.1 = "E-mail: "
question.2.answer.1.kind = email
question.2.answer.1.required = yes
question.3.label = "Do you agree to the rules?"
question.3.answer.1 = "Agrees: "
question.3.answer.1.kind = yes_no
question.3.answer.1.choices = Ja | Nein
question.3.answer.1.default = Ja
question.4.label = How do you call?
question.4.answer.1 = "Calls By: "
question.4.answer.1.kind = choice
question.4.answer.1.choices = Modem | Telnet | Web
question.5.label = Your modem's speed?
question.5.ask_if = Calls By is modem
question.5.answer.1 = "Speed: "
question.5.answer.1.kind = number
question.5.answer.1.min = 300
question.5.answer.1.max = 115200
question.6.label = When did you first call a board?
question.6.ask_if = Agrees is not Nein
question.6.answer.1 = "First Call: "
question.6.answer.1.kind = date
question.6.answer.1.max = 2026-12-31
question.6.prompt.2 = "Your nickname: "
question.6.answer.2 = "Nickname: "
question.6.answer.2.min = 2
)";

// Groups and rules are vectors counted from 0 while the keys count from 1, so
// question.5.answer.1.min is checked at groups[4].rules.at(0).least. If the groups above change
// order, the indexes below must follow.
TEST(AnswerRulesReading, EachAnswerTakesWhatItsKeysSay) {
  auto reading = read_board_text(small_board() + checked_groups);
  // A refused file gives no board to look into, so the test stops here and prints the reader's own
  // message; the next line would otherwise dereference nothing.
  ASSERT_TRUE(reading.board) << reading.problem;
  const auto& groups = reading.board->questions.groups;
  // operator[] does not check its index, so the size is settled before single groups are looked
  // at.
  ASSERT_EQ(groups.size(), 6u);
  // An answer with no keys beside it still has its entry in rules, equal to a default AnswerRule,
  // so rules and answers share one index.
  EXPECT_EQ(groups[0].rules.at(0), AnswerRule{}) << "the handle: free text";
  EXPECT_EQ(groups[1].rules.at(0).kind, Kind::email);
  EXPECT_TRUE(groups[1].rules.at(0).required);
  // The value is split at its bars and the blanks around each part fall away; the parts keep the
  // file's order.
  EXPECT_EQ(groups[2].rules.at(0).choices, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(groups[2].rules.at(0).preset, "Ja");
  EXPECT_EQ(groups[3].rules.at(0).choices, (std::vector<std::string>{"Modem", "Telnet", "Web"}));
  EXPECT_EQ(groups[4].rules.at(0).least, 300);
  EXPECT_EQ(groups[4].rules.at(0).most, 115200);
  // The label is given without the colon and blank of "Calls By: ". The value stays as the file
  // writes it: modem is accepted though the choice is Modem, so the check against the choices
  // ignores case while the stored text keeps it.
  EXPECT_EQ(groups[4].ask_if, (AskIf{"Calls By", true, "modem"}));
  // The middle member tells the two forms apart: true for "is", false for "is not".
  EXPECT_EQ(groups[5].ask_if, (AskIf{"Agrees", false, "Nein"}));
  // A bound's member depends on the kind: a date's max is kept as text in latest, while a number's
  // goes to most as a number.
  EXPECT_EQ(groups[5].rules.at(0).latest, "2026-12-31");
  // No kind stands beside this min, so the answer stays a text and the 2 counts characters.
  EXPECT_EQ(groups[5].rules.at(1).least, 2);
  EXPECT_EQ(groups[5].rules.at(1).kind, Kind::text);
  // A yes_no answer without choices takes Yes and No.
  auto plain = read_board_text(small_board() + "question.1.label = H\nquestion.1.answer.1 = \"Handle: \"\n"
                               "question.2.label = Q\nquestion.2.answer.1 = \"Q: \"\nquestion.2.answer.1.kind = yes_no\n");
  ASSERT_TRUE(plain.board) << plain.problem;
  EXPECT_EQ(plain.board->questions.groups[1].rules.at(0).choices, (std::vector<std::string>{"Yes", "No"}));
  // The built-in questions are free text, asked always.
  for (const auto& group : built_in_board().questions.groups) {
    // One default rule is expected for each file label, so a group whose rules fell out of step
    // with its answers would fail here too.
    EXPECT_EQ(group.rules, std::vector<AnswerRule>(group.file_labels.size()));
    EXPECT_FALSE(group.ask_if.has_value());
  }
}

TEST(AnswerRulesReading, EachFaultNamesItsLineAndColumn) {
  const std::string two = "question.1.label = H\nquestion.1.answer.1 = \"Handle: \"\n"
                          "question.2.label = Q\nquestion.2.answer.1 = \"Q: \"\n";  // lines 31 to 34
  struct Case {
    const char* name;
    std::string keys;
    std::string problem;
  };
  // A fault in a value points into the value: in a | b | A, which starts at column 31, the second
  // A is at 39. Inside quotes the count starts behind the opening quote, hence 29 for the empty
  // kind. A key that is wrong as a whole, such as an unknown one, is named at column 1.
  const Case cases[] = {
      {"an unknown kind", "question.2.answer.1.kind = boolean\n",
       "35:28: question.2.answer.1.kind is text, yes_no, choice, number, date, phone or email"},
      {"a choice without choices", "question.2.answer.1.kind = choice\n",
       "35:28: question.2.answer.1.choices is missing: a choice lists its choices, A | B | C"},
      {"a choice twice", "question.2.answer.1.kind = choice\nquestion.2.answer.1.choices = a | b | A\n",
       "36:39: question.2.answer.1.choices lists 'A' twice"},
      {"an empty kind", "question.2.answer.1.kind = \"\"\n",
       "35:29: question.2.answer.1.kind is text, yes_no, choice, number, date, phone or email"},
      {"an empty choice", "question.2.answer.1.kind = choice\nquestion.2.answer.1.choices = A || B\n",
       "36:34: question.2.answer.1.choices has an empty choice"},
      {"choices of a number", "question.2.answer.1.kind = number\nquestion.2.answer.1.choices = 1 | 2\n",
       "36:31: question.2.answer.1.choices: choices are for a choice or a yes_no answer"},
      {"three words for yes and no", "question.2.answer.1.kind = yes_no\nquestion.2.answer.1.choices = Y | N | ?\n",
       "36:31: question.2.answer.1.choices of a yes_no answer are its two words, yes | no"},
      {"min above max", "question.2.answer.1.kind = number\nquestion.2.answer.1.min = 10\nquestion.2.answer.1.max = 9\n",
       "37:27: question.2.answer.1.max is below its min (line 36)"},
      {"a text's min past 255", "question.2.answer.1.min = 300\n",
       "35:27: question.2.answer.1.min is a number of characters, 0 to 255"},
      {"a number's max no number", "question.2.answer.1.kind = number\nquestion.2.answer.1.max = lots\n",
       "36:27: question.2.answer.1.max is a whole number"},
      {"a date's min no date", "question.2.answer.1.kind = date\nquestion.2.answer.1.min = 2024-02-30\n",
       "36:27: question.2.answer.1.min is a date, YYYY-MM-DD"},
      {"bounds of an e-mail", "question.2.answer.1.kind = email\nquestion.2.answer.1.max = 40\n",
       "36:27: question.2.answer.1.max: min and max are for a text, a number or a date"},
      {"a default its kind refuses", "question.2.answer.1.kind = number\nquestion.2.answer.1.default = ten\n",
       "36:31: question.2.answer.1.default is not an answer its own kind (number) takes"},
      {"required neither yes nor no", "question.2.answer.1.required = surely\n",
       "35:32: question.2.answer.1.required is yes or no"},
      {"a rule of no answer", "question.2.answer.2.kind = number\n",
       "35:1: question.2.answer.2.kind has no question.2.answer.2, the answer it is of"},
      {"an unknown rule", "question.2.answer.1.colour = F\n", "35:1: unknown key 'question.2.answer.1.colour'"},
      {"ask_if of the handle", "question.1.ask_if = Q is x\n", "35:1: question.1.ask_if: the handle is always asked"},
      {"ask_if of an unknown label", "question.2.ask_if = Groups is none\n",
       "35:21: question.2.ask_if names 'Groups', the label of no answer asked before it"},
      {"ask_if of a later label", "question.3.label = R\nquestion.3.answer.1 = \"R: \"\nquestion.2.ask_if = R is x\n",
       "37:21: question.2.ask_if names 'R', the label of no answer asked before it"},
      {"ask_if without is", "question.2.ask_if = Handle = zed\n",
       "35:21: question.2.ask_if is LABEL is VALUE, or LABEL is not VALUE"},
  };
  for (const auto& c : cases) {
    auto reading = read_board_text(small_board() + two + c.keys);
    // EXPECT lets the loop go on after a failure, so one run shows each case that is off, by its
    // name.
    EXPECT_FALSE(reading.board) << c.name;
    EXPECT_EQ(reading.problem, c.problem) << c.name;
  }
  // A value the earlier answer's kind never holds.
  auto never = read_board_text(small_board() + two + "question.2.answer.1.kind = yes_no\n" +
                               "question.3.label = R\nquestion.3.answer.1 = \"R: \"\nquestion.3.ask_if = Q is maybe\n");
  EXPECT_EQ(never.problem, "38:26: question.3.ask_if asks for 'maybe', which Q (yes_no) never holds");
}

}  // namespace
