// A board that asks its own questions: the real program on a terminal and
// on a pipe asks them in order and writes the exact file; the sysop's
// commands read it back by the board's labels; a broken questionnaire stops
// the program at its line and column.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/command_run.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace {

// The handle, a question naming the short name, two prompted answers.
const std::string own_questions = R"(question.1.label = "Your Handle:"
question.1.answer.1 = "Handle: "
question.2.label = "Where Did You Hear About {short_name}?"
question.2.answer.1 = "Heard From: "
question.3.label = Your Rigs
question.3.foreground = 1234F6789
question.3.prompt.1 = "» "
question.3.answer.1 = "Rig 1: "
question.3.prompt.2 = "» "
question.3.answer.2 = "Rig 2: "
)";

// Five lines of fixed keys and twelve pairs of banner lines make 29. The line numbers expected of
// the broken questionnaires rest on this count: the ten lines of own_questions are 30 to 39, and
// whatever a case appends starts at 40.
std::string board_file(const std::string& questions = own_questions) {
  std::string text = "short_name = Zörk\nname = Testboard\ndial_number = 555-0199\n"
                     "sign_off_bar = \"══════════════\"\nsign_off_name_line = \"   Tester    \"\n";
  for (int row = 1; row <= 12; ++row)
    text += "banner." + std::to_string(row) + ".text = row\nbanner." + std::to_string(row) + ".foreground = 777\n";
  return text + questions;  // the questions from line 30
}

// Three questions give four lines, as the third has two answers. An answer left empty still writes
// its label.
const std::string expected_application = "Handle: zed\r\nHeard From: a BBS list\r\nRig 1: 486DX\r\nRig 2: \r\n";

TEST(BoardQuestions, TheBoardsOwnGroupsOnATerminal) {
  TempFolder folder;
  folder.write("board.conf", board_file());
  PtySession session(folder.path(), 25, {}, BBSAPPLY_BINARY, {"--board", "board.conf"});
  auto& screen = session.screen();
  ASSERT_TRUE(session.wait_for_text(14, "Your Handle:"));
  session.send("zed\r");
  ASSERT_TRUE(session.wait_for_text(16, "Where Did You Hear About Zörk?"));
  EXPECT_EQ(screen.row_text(15), "") << "an empty row before the second group";
  // The short name's word is painted by the word rule: Z ö r k ? in
  // 15, 11, 3, 9, 1.
  const int rule[] = {15, 11, 3, 9, 1};
  // The words before the short name fill 25 columns, so its Z is in column 26 and the question
  // mark in column 30.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen.cell(16, 26 + i).fg, EmulatedTerminal::palette_index(rule[i])) << i;
  // Sent without Enter, so that the row can be checked while the answer is still being typed.
  session.send("a BBS list");
  ASSERT_TRUE(session.wait_for_text(16, "Where Did You Hear About Zörk?a BBS list")) << "typed behind the label";
  // The Enter closes the second question, and 486DX goes to the first prompt of the third.
  session.send("\r486DX");
  ASSERT_TRUE(session.wait_for_text(19, "» 486DX"));
  EXPECT_EQ(screen.row_text(18), "Your Rigs");
  const int mask[] = {1, 2, 3, 4, 15, 6, 7, 8, 9};
  for (int i = 0; i < 9; ++i) {
    // The label's fifth character is the space between its words, so the colour F given to it is
    // not checked.
    if (i != 4) {
      EXPECT_EQ(screen.cell(18, 1 + i).fg, EmulatedTerminal::palette_index(mask[i])) << i;
    }
  }
  // The prompt takes two columns, so the answer begins in column 3.
  EXPECT_EQ(screen.cell(19, 3).fg, EmulatedTerminal::palette_index(7)) << "the answer in colour 7";
  // The first Enter ends Rig 1, the second leaves Rig 2 empty.
  session.send("\r\r");
  ASSERT_TRUE(session.wait_for_text(21, "Tester"));
  bool named = false;
  // The name may stand in any of these four rows, so the message can wrap differently without
  // failing the test.
  for (int row = 14; row <= 17; ++row) named |= screen.row_text(row).find("ZED.APP") != std::string::npos;
  EXPECT_TRUE(named) << "the closing message names the file";
  session.send("k");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(folder.read("ZED.APP"), expected_application);
}

TEST(BoardQuestions, TheBoardsOwnGroupsOnAPipe) {
  TempFolder folder;
  folder.write("board.conf", board_file());
  auto run = run_redirected(folder.path(), "zed\ra BBS list\r486DX\r\rx", std::chrono::milliseconds(10000),
                            {"--plain", "--board", "board.conf"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  // Compares everything up to the file's name and leaves the rest of the closing open. If the name
  // never came, the whole output would be compared and fail. The plain form puts a space between a
  // label and its answer, where the terminal form has none.
  EXPECT_EQ(run.output.substr(0, run.output.find("ZED.APP")),
            "Application to join Zörk\r\n"
            "Each answer ends with Enter. Ctrl+R shows the line again; Ctrl+\\ leaves.\r\n\r\n"
            "Your Handle: zed\r\n"
            "\r\nWhere Did You Hear About Zörk? a BBS list\r\n"
            "\r\nYour Rigs\r\n» 486DX\r\n» \r\n"
            "\r\nOk, I have now made a file called ")
      << run.output;
  EXPECT_EQ(folder.read("ZED.APP"), expected_application);
}

TEST(BoardQuestions, TheSysopReadsTheFileByTheBoardsLabels) {
  TempFolder folder;
  folder.write("board.conf", board_file());
  folder.write("ZED.APP", expected_application);
  // Of its two labels this board asks only Handle; Groups belongs to other questions.
  folder.write("OLD.APP", "Handle: old\r\nGroups: grp\r\n");
  auto json = run_command(folder.path(), {"--board", "board.conf", "--show", "ZED.APP", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  auto one = nlohmann::json::parse(json.out);
  EXPECT_EQ(one["answers"], nlohmann::json({{"Handle", "zed"}, {"Heard From", "a BBS list"}, {"Rig 1", "486DX"},
                                            {"Rig 2", ""}}));
  // Complete although Rig 2 is empty: a label that is present counts, whatever follows it.
  EXPECT_EQ(one["complete"], true);
  EXPECT_EQ(one["answers_present"], 4);
  auto list = run_command(folder.path(), {"--board", "board.conf", "--list"}, {"LANG=C.UTF-8"});
  ASSERT_EQ(list.status, 0) << list.err;
  // With no list.columns in the board file, the first three labels become columns. A name of ten
  // characters is cut to eight and an ellipsis, nine in all.
  EXPECT_EQ(list.out.find("File         Handle    Heard Fr… Rig 1     Ans.   State    Written"), 0u) << list.out;
  EXPECT_NE(list.out.find("\nZED.APP      zed       a BBS li… 486DX     4/4    new      "), std::string::npos)
      << list.out;
  // One of the four labels is present, and the star marks a file that also holds a label this
  // board does not ask.
  EXPECT_NE(list.out.find("\nOLD.APP      old                           1/4*   new      "), std::string::npos)
      << list.out;
  auto shown = run_command(folder.path(), {"--board", "board.conf", "--show", "OLD.APP"});
  // The file's own lines come first, the unknown label among them and CR LF turned into a plain
  // newline; the two notes follow.
  EXPECT_EQ(shown.out,
            "Handle: old\nGroups: grp\n(incomplete: 1 of 4 answers)\n(written under other questions: 1 answer has "
            "a label this board does not ask)\n");
}

TEST(BoardQuestions, ABrokenQuestionnaireIsStatus2AtItsLineAndColumn) {
  TempFolder folder;
  // The first case jumps from question 3 to 5. In the second, a line starting with Rig 1 would fit
  // the label Rig as well. In the third, the label has 25 characters before the short name but
  // only three colours; FB3 fills columns 25 to 27, so column 28 is where the next colour is
  // wanted.
  struct Case {
    std::string questions;
    std::string says;
  } const cases[] = {
      {own_questions + "question.5.label = Q\nquestion.5.answer.1 = X\n",
       "board.conf:40:1: question.4 is missing: the question groups count from 1 without a gap (this is question 5)"},
      {own_questions + "question.3.answer.3 = \"Rig\"\n",
       "board.conf:40:1: question.3.answer.3 is the start of question.3.answer.1 (line 37): the file would not read "
       "back"},
      {own_questions + "question.2.foreground = FB3\n",
       "board.conf:40:28: question.2.foreground has 3 colours for a label of 25 characters outside the words that "
       "hold {short_name}: one a character"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the board file of the one before.
    folder.write("board.conf", board_file(c.questions));
    auto check = run_command(folder.path(), {"--check-board", "board.conf"});
    EXPECT_EQ(check.status, 2) << c.says;
    // Compared whole, so a second message or a different position fails too.
    EXPECT_EQ(check.err, "bbsapply: " + c.says + "\n");
    // The same file has to stop a real run as well, with nothing on standard output.
    auto run = run_command(folder.path(), {"--board", "board.conf", "--plain"});
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "") << "nothing shown";
  }
}

}  // namespace
