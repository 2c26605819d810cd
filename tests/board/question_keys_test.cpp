// A board's own questions in its board file: what they give the form, the
// defaults, the colour of every label character, and each fault named at
// its line and column.
#include "board/question_keys.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "support/board_file_text.hpp"
#include "support/board_look.hpp"

namespace {

// Lines 31 on: three groups of a modern board's own.
const std::string three_groups = R"(question.1.label = "Your Handle:"
question.1.answer.1 = "Handle: "
question.2.label = "Where Did You Hear About {short_name}?"
question.2.answer.1 = "Heard From: "
question.3.label = Your Rigs
question.3.foreground = 1234F6789
question.3.blank_before = no
question.3.prompt.1 = "» "
question.3.answer.1 = "Rig 1: "
question.3.prompt.2 = "» "
question.3.answer.2 = "Rig 2: "
)";

// The questions go behind the 30 lines of small_board(), so their first line is 31. The short name
// can be chosen because it is filled into the labels and counts in their width.
std::string with_questions(const std::string& questions, const std::string& short_name = "ZQ") {
  return small_board(short_name) + questions;
}

TEST(QuestionKeys, ABoardsOwnGroupsWithTheirDefaults) {
  auto reading = read_board_text(with_questions(three_groups));
  ASSERT_TRUE(reading.board) << reading.problem;
  const auto& groups = reading.board->questions.groups;
  ASSERT_EQ(groups.size(), 3u);
  // Groups and answers are counted apart: one, one and two answers make 4 in three groups.
  EXPECT_EQ(reading.board->questions.answer_count(), 4u);
  // The labels of all groups come out as one list, in the order asked, with the blank behind each
  // colon kept.
  EXPECT_EQ(reading.board->questions.file_labels(),
            (std::vector<std::string>{"Handle: ", "Heard From: ", "Rig 1: ", "Rig 2: "}));
  // One answer without a prompt: typed behind the label; the first group
  // without an empty row before it, the others with one unless told.
  EXPECT_FALSE(groups[0].ends_line);
  EXPECT_FALSE(groups[0].blank_before);
  EXPECT_FALSE(groups[1].ends_line);
  EXPECT_TRUE(groups[1].blank_before);
  EXPECT_TRUE(groups[2].ends_line) << "answers with prompts go below the label";
  // The file says blank_before = no, which overrides the default a group after the first would
  // get.
  EXPECT_FALSE(groups[2].blank_before);
  // The quotes in the file keep the blank behind the sign, and in the literal that blank also ends
  // the escape.
  EXPECT_EQ(groups[2].prompts, (std::vector<std::string>{"\xaf ", "\xaf "})) << "» in CP437";
  // An answer without a prompt has an empty one, so prompts and answers share one index.
  EXPECT_EQ(groups[0].prompts, std::vector<std::string>{""});

  // Two answers without prompts go below the label too.
  auto two = read_board_text(with_questions(three_groups + "question.4.label = Two\nquestion.4.answer.1 = \"A: \"\n"
                                                           "question.4.answer.2 = \"B: \"\n"));
  ASSERT_TRUE(two.board) << two.problem;
  // Neither answer has a prompt, so it is their number that moves them below the label.
  EXPECT_TRUE(two.board->questions.groups.at(3).ends_line);
  EXPECT_TRUE(two.board->questions.groups.at(3).blank_before);
  EXPECT_EQ(two.board->questions.groups.at(3).prompts, (std::vector<std::string>{"", ""}));
}

// Without a mask every word is painted 15, 11, 3, 9, 1, then 8, a blank 15;
// the word that holds the short name is painted so whatever the mask says
// of the rest.
TEST(QuestionKeys, ALabelIsPaintedByItsMaskAndTheShortNamesWordByTheRule) {
  auto reading = read_board_text(with_questions(three_groups, "Quillmoor"));
  ASSERT_TRUE(reading.board) << reading.problem;
  const auto& groups = reading.board->questions.groups;
  // The placeholder is replaced before the colours are laid out. Quillmoor? is one word of ten
  // characters with its question mark: 15, 11, 3, 9, 1 and then five times 8.
  ColoredText heard = colors_of_label(groups[1], reading.board->short_name);
  EXPECT_EQ(heard.text, "Where Did You Hear About Quillmoor?");
  const std::vector<int> by_rule = {15, 11, 3, 9, 1, 15, 15, 11, 3, 15, 15, 11, 3, 15, 15, 11, 3, 9, 15,
                                    15, 11, 3, 9, 1, 15, 15, 11, 3, 9, 1, 8, 8, 8, 8, 8};
  EXPECT_EQ(heard.colors, by_rule);
  // This label has no placeholder, so the mask is used character by character, the blank included:
  // it takes the F, 15, at the fifth place.
  ColoredText rigs = colors_of_label(groups[2], "ZQ");
  EXPECT_EQ(rigs.text, "Your Rigs");
  EXPECT_EQ(rigs.colors, (std::vector<int>{1, 2, 3, 4, 15, 6, 7, 8, 9}));

  // The mask skips the word with the short name. FB39 colours Join and F the blank; VX! goes by
  // the rule with 15, 11, 3; then the mask goes on with 9 for the next blank and FB3 for Now.
  Question masked{"Join {short_name}! Now", "FB39F9FB3", true, true, {""}, {"X: "}, {AnswerRule{}}, {}};
  ColoredText join = colors_of_label(masked, "VX");
  EXPECT_EQ(join.text, "Join VX! Now");
  EXPECT_EQ(join.colors, (std::vector<int>{15, 11, 3, 9, 15, 15, 11, 3, 9, 15, 11, 3}));
  // Join, two blanks and Now make 9. The exclamation mark is not counted, as it touches the
  // placeholder and belongs to its word.
  EXPECT_EQ(masked_characters(masked.label), 9u);
}

// A board file written before there were question keys keeps its meaning:
// the built-in questionnaire, with the board's own short name in label 9.
// The built-in board itself must write its questions out.
TEST(QuestionKeys, AFileWithoutQuestionKeysAsksTheBuiltInOnes) {
  auto reading = read_board_text(small_board("Zork"));
  ASSERT_TRUE(reading.board) << reading.problem;
  EXPECT_EQ(reading.board->questions.answer_count(), 18u);
  EXPECT_EQ(reading.board->questions.groups.size(), 10u);
  // Group 9 is at index 8. Its text comes from the built-in board, its name from this file.
  EXPECT_EQ(colors_of_label(reading.board->questions.groups[8], "Zork").text, "What Would You Contribute To Zork?");
  // The built-in board's file without its question keys asks exactly what
  // it asks with them.
  std::string without;
  std::string_view file = built_in_board_file();
  for (std::size_t at = 0; at < file.size();) {
    // If the last line has no LF, find gives npos and min brings that back to the size, so the
    // line still ends with the text.
    std::size_t end = std::min(file.find('\n', at), file.size());
    // The + 1 takes the LF along. On a last line without one it asks for a character too many,
    // which substr cuts off.
    std::string_view line = file.substr(at, end + 1 - at);
    if (!line.starts_with("question.")) without += line;
    // Stepping over the LF starts the next line; after the last one this reaches or passes the
    // size and ends the loop.
    at = end + 1;
  }
  // If no line had been left out, the comparison below would hold without testing the fallback.
  ASSERT_NE(without.size(), file.size());
  auto built_in_without_keys = read_board_text(without);
  ASSERT_TRUE(built_in_without_keys.board) << built_in_without_keys.problem;
  EXPECT_TRUE(built_in_without_keys.board->questions.groups == built_in_board().questions.groups);
  // The null pointer means that there is no board to default to. The same text is sound when read
  // with one, as above.
  auto bare = parse_board_file(small_board(), nullptr);
  EXPECT_FALSE(bare.board);
  EXPECT_EQ(bare.problem, "31:1: the file ends without question.1.label");
}

TEST(QuestionKeys, EachFaultNamesItsLineAndColumn) {
  const std::string two = "question.1.label = Handle:\nquestion.1.answer.1 = \"Handle: \"\n";  // lines 31, 32
  // The questions hold all the question keys of a case. Those that test group 1 itself write it
  // out instead of starting with two, since a second label line would be a doubled key.
  struct Case {
    const char* name;
    std::string questions;
    std::string problem;
  };
  std::string many_groups = two;
  for (int n = 2; n <= 41; ++n)
    many_groups += "question." + std::to_string(n) + ".label = Q\nquestion." + std::to_string(n) + ".answer.1 = A" +
                   std::to_string(n) + ": \n";
  std::string many_answers = two;
  for (int n = 2; n <= 13; ++n) {
    many_answers += "question." + std::to_string(n) + ".label = Q\n";
    // Nine is the most a group may have, so the limit on all answers is met before any limit on a
    // group. The group's number in each label keeps the labels different.
    for (int m = 1; m <= 9; ++m)
      many_answers += "question." + std::to_string(n) + ".answer." + std::to_string(m) + " = A" + std::to_string(n) +
                      "." + std::to_string(m) + ": \n";
  }
  // Columns count the file as written, widths the label as shown. With 76 letters and two
  // placeholders, the first name takes the label to 78 and the second to 80, so the fault is at
  // the second one, at 20 + 76 + 12 = 108. A mask of 2 for 3 characters is named behind its end,
  // one of 7 for 5 at its sixth colour. When two file labels clash, the later line is named and
  // the earlier one is given in the text.
  const Case cases[] = {
      {"a group past 40", many_groups, "111:1: a board asks at most 40 question groups"},
      {"an answer past 9", two + "question.2.label = Q\nquestion.2.answer.10 = X\n",
       "34:1: a question group has at most 9 answers"},
      {"answers past 100", many_answers, "144:1: a board asks at most 100 answers in all"},
      {"a gap in the groups", two + "question.3.label = Q\nquestion.3.answer.1 = X\n",
       "33:1: question.2 is missing: the question groups count from 1 without a gap (this is question 3)"},
      {"a gap in the answers", two + "question.2.label = Q\nquestion.2.answer.1 = X\nquestion.2.answer.3 = Y\n",
       "35:1: question.2.answer.2 is missing: a group's answers count from 1 without a gap"},
      {"a group without a label", two + "question.2.answer.1 = X\n",
       "33:1: question.2.label is missing: every question has a label"},
      {"a group without an answer", two + "question.2.label = Q\n",
       "33:1: question.2 has no answer: question.2.answer.1 names the first one's line in the file"},
      {"a prompt without an answer", two + "question.2.label = Q\nquestion.2.answer.1 = X\nquestion.2.prompt.2 = 2)\n",
       "35:1: question.2.prompt.2 has no question.2.answer.2, the answer's label in the file"},
      {"a handle of two answers", two + "question.1.answer.2 = \"More: \"\n",
       "33:1: the first question asks the handle alone, which names the file: one answer"},
      {"a leading zero", two + "question.02.label = Q\n", "33:1: unknown key 'question.02.label'"},
      {"an unknown part", two + "question.1.colour = F\n", "33:1: unknown key 'question.1.colour'"},
      {"a label CP437 lacks", "question.1.label = Hand€:\nquestion.1.answer.1 = X\n",
       "31:24: question.1.label holds € (U+20AC): code page 437 has no such character; EUR would do"},
      {"an empty label", "question.1.label = \"\"\nquestion.1.answer.1 = X\n",
       "31:21: question.1.label is empty: a label shows 1 to 79 columns"},
      {"a label past 79 columns", "question.1.label = " + std::string(80, 'L') + "\nquestion.1.answer.1 = X\n",
       "31:99: question.1.label is too long: at most 79 columns, the short name (2 characters) in"},
      {"a short name that takes the label past 79",
       "question.1.label = " + std::string(76, 'L') + "{short_name}{short_name}\nquestion.1.answer.1 = X\n",
       "31:108: question.1.label is too long: at most 79 columns, the short name (2 characters) in"},
      {"a mask that is no colour", "question.1.label = Ab\nquestion.1.foreground = Fg\nquestion.1.answer.1 = X\n",
       "32:26: question.1.foreground: a colour is not 0-9 or A-F"},
      {"a mask that starts with no colour", "question.1.label = Ab\nquestion.1.foreground = gF\nquestion.1.answer.1 = X\n",
       "32:25: question.1.foreground: a colour is not 0-9 or A-F"},
      {"a mask shorter than its label", "question.1.label = Abc\nquestion.1.foreground = FB\nquestion.1.answer.1 = X\n",
       "32:27: question.1.foreground has 2 colours for a label of 3 characters: one a character"},
      {"a mask that colours the short name",
       "question.1.label = \"Join {short_name}?\"\nquestion.1.foreground = FB391FB\nquestion.1.answer.1 = X\n",
       "32:30: question.1.foreground has 7 colours for a label of 5 characters outside the words that hold "
       "{short_name}: one a character"},
      {"ends_line neither yes nor no", two + "question.1.ends_line = sometimes\n",
       "33:24: question.1.ends_line is yes or no"},
      {"a prompt past 20 columns", "question.1.label = H\nquestion.1.prompt.1 = " + std::string(21, 'p') +
                                       "\nquestion.1.answer.1 = X\n",
       "32:43: question.1.prompt.1 is too long: 21 characters (0 to 20 characters)"},
      {"an empty file label", "question.1.label = H\nquestion.1.answer.1 = \"\"\n",
       "32:24: question.1.answer.1 is empty (1 to 40 characters)"},
      {"a file label past 40", "question.1.label = H\nquestion.1.answer.1 = " + std::string(41, 'a') + "\n",
       "32:63: question.1.answer.1 is too long: 41 characters (1 to 40 characters)"},
      {"a file label holding 1Ah", "question.1.label = H\nquestion.1.answer.1 = \"Go→ \"\n",
       "32:26: question.1.answer.1 holds a character that is CR, LF or 1Ah in code page 437 (♪, ◙ or →), which "
       "would break the line in the file"},
      {"a file label that starts with LF", "question.1.label = H\nquestion.1.answer.1 = \"◙ \"\n",
       "32:24: question.1.answer.1 holds a character that is CR, LF or 1Ah in code page 437 (♪, ◙ or →), which "
       "would break the line in the file"},
      {"a file label twice", two + "question.2.label = Q\nquestion.2.answer.1 = \"Handle: \"\n",
       "34:1: question.2.answer.1 is the same label as question.1.answer.1 (line 32)"},
      {"a file label the start of another", two + "question.2.label = Q\nquestion.2.answer.1 = \"Handle: 2\"\n",
       "34:1: question.2.answer.1 begins with question.1.answer.1 (line 32): the file would not read back"},
      {"a file label another begins", two + "question.2.label = Q\nquestion.2.answer.1 = \"Hand\"\n",
       "34:1: question.2.answer.1 is the start of question.1.answer.1 (line 32): the file would not read back"},
      {"two file labels of one key", two + "question.2.label = Q\nquestion.2.answer.1 = \"Handle :\"\n",
       "34:1: question.2.answer.1 names the same answer as question.1.answer.1 (line 32) once its colon and "
       "blanks are left off"},
      {"a file label of a colon alone", "question.1.label = H\nquestion.1.answer.1 = \": \"\n",
       "32:24: question.1.answer.1 names nothing but its colon and blanks"},
  };
  for (const auto& c : cases) {
    // The questions come last, behind lines that are sound, so the first fault of the file is the
    // one under test.
    auto reading = read_board_text(with_questions(c.questions));
    EXPECT_FALSE(reading.board) << c.name;
    EXPECT_EQ(reading.problem, c.problem) << c.name;
  }
}

// The longest of everything is sound: 40 groups, 100 answers, 9 in a
// group, a label of 79 columns with the short name in, a prompt of 20 and
// file labels of 40.
TEST(QuestionKeys, TheMostOfEverythingIsSound) {
  // 67 letters and the 12 of the short name given below fill the 79 columns; the file label is 39
  // letters and its colon, 40. Another short name would need another number of letters.
  std::string questions = "question.1.label = \"" + std::string(67, 'L') + "{short_name}\"\n" +
                          "question.1.answer.1 = \"" + std::string(39, 'H') + ":\"\n";
  // Groups 2 to 8 of nine answers, group 9 of five, the rest of one.
  for (int n = 2; n <= 40; ++n) {
    questions += "question." + std::to_string(n) + ".label = Q\n";
    // Group 1 has one answer, groups 2 to 8 have 63, group 9 has 5 and groups 10 to 40 have 31,
    // together exactly 100. A change to one of these numbers has to be made up for in another.
    int in_group = n <= 8 ? 9 : n == 9 ? 5 : 1;
    for (int m = 1; m <= in_group; ++m) {
      std::string key = "question." + std::to_string(n);
      questions += key + ".prompt." + std::to_string(m) + " = " + std::string(20, 'p') + "\n";
      // Group and answer number make each label different, and the colon at its end keeps one from
      // being the start of another, which would be refused.
      questions += key + ".answer." + std::to_string(m) + " = G" + std::to_string(n) + "A" + std::to_string(m) + ":\n";
    }
  }
  // A short name of 12 characters is within its own limit of 20, and brings the first label to its
  // full width.
  auto reading = read_board_text(with_questions(questions, "ABCDEFGHIJKL"));
  ASSERT_TRUE(reading.board) << reading.problem;
  EXPECT_EQ(reading.board->questions.groups.size(), 40u);
  EXPECT_EQ(reading.board->questions.answer_count(), 100u);
  // The text is measured with the name filled in; the placeholder happens to be 12 characters long
  // as well, so the line in the file is just as wide.
  EXPECT_EQ(colors_of_label(reading.board->questions.groups[0], "ABCDEFGHIJKL").text.size(), 79u);
}

}  // namespace
