// A board of its own whose answers the form checks and whose closing is
// its own, end to end: the real program on a terminal and, in the plain
// form, on a pipe; the exact file; the refusals seen where the caller
// looks; the sysop's list in the columns the board chose, at 80 and 132.
#include <gtest/gtest.h>

#include "support/command_run.hpp"
#include "support/program_arguments.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace {

using ms = std::chrono::milliseconds;

// Runs the program on a board whose five questions carry a range, a choice, a condition and a
// required e-mail. Two tests type refused and then accepted answers, once on a terminal and once
// through a pipe, and must arrive at the same bytes in ZED.APP. The third writes an application by
// hand and lists it at two widths. The tests share only constant text: each has a folder of its
// own, and board.conf has to be in it before the program starts.
const std::string questions = R"(question.1.label = "Your Handle: "
question.1.answer.1 = "Handle: "
question.2.label = "Your Age: "
question.2.answer.1 = "Age: "
question.2.answer.1.kind = number
question.2.answer.1.min = 13
question.2.answer.1.max = 120
question.3.label = "How do you call? "
question.3.answer.1 = "Calls By: "
question.3.answer.1.kind = choice
question.3.answer.1.choices = Modem | Telnet | Web
question.4.label = "Your modem's speed: "
question.4.ask_if = Calls By is modem
question.4.answer.1 = "Speed: "
question.5.label = "Your e-mail: "
question.5.answer.1 = "E-mail: "
question.5.answer.1.kind = email
question.5.answer.1.required = yes
closing.1.text = "Your application {file} is with the sysop of {short_name}."
closing.1.color = A
closing.2.text = "You will hear by e-mail within a week."
list.columns = Calls By, E-mail
)";

// The fixed keys and twelve banner rows come before the questions. The banner text, row, has three
// characters, so 777 gives one colour to each.
std::string board_file() {
  std::string text = "short_name = VX\nname = Testboard\ndial_number = 555-0199\n"
                     "sign_off_bar = \"══════════════\"\nsign_off_name_line = \"   Tester    \"\n";
  for (int row = 1; row <= 12; ++row)
    text += "banner." + std::to_string(row) + ".text = row\nbanner." + std::to_string(row) + ".foreground = 777\n";
  return text + questions;
}

// Five questions leave four lines: Calls By is Telnet, so the speed, asked only for modem, has
// none.
const std::string expected = "Handle: zed\r\nAge: 42\r\nCalls By: Telnet\r\nE-mail: zed@example.org\r\n";

TEST(BoardChecks, OnATerminalARefusalIsSaidOnTheNoticeRowAndTheBoardsClosingFollows) {
  TempFolder folder;
  folder.write("board.conf", board_file());
  PtySession session(folder.path(), 25, {}, BBSAPPLY_BINARY, {"--board", "board.conf"});
  ASSERT_TRUE(session.wait_for_text(14, "Your Handle:"));
  // 12 is one below the lowest age the board takes, 13.
  session.send("zed\r12\r");
  ASSERT_TRUE(session.wait_for_text(25, "This takes a number from 13 to 120.")) << session.output();
  EXPECT_EQ(session.screen().row_text(16), "Your Age: 12") << "the answer stays for editing";
  // Two backspaces take away the refused 12; without them the line would read 1242.
  session.send("\b\b42\r");
  ASSERT_TRUE(session.wait_for_text(18, "How do you call?"));
  // Looked at only after the next question has appeared, when the key that clears the notice has
  // surely been handled.
  EXPECT_EQ(session.screen().row_text(25), "") << "gone with the next key";
  session.send("fax\r");
  ASSERT_TRUE(session.wait_for_text(25, "This takes one of: Modem, Telnet, Web."));
  // Three backspaces erase fax. Telnet skips the speed question, so the second Enter falls on the
  // e-mail and gives it an empty answer.
  session.send("\b\b\btelnet\r\r");
  ASSERT_TRUE(session.wait_for_text(25, "An answer is needed here.")) << "the e-mail is required";
  session.send("zed@example.org\r");
  ASSERT_TRUE(session.wait_for_text(14, "Your application ZED.APP is with the sysop of VX."));
  EXPECT_EQ(session.screen().row_text(15), "You will hear by e-mail within a week.");
  // The words before the file's name fill columns 1 to 17, so column 18 is the Z of ZED.APP. The
  // board's colour A is hexadecimal for 10.
  EXPECT_EQ(session.screen().cell(14, 18).fg, EmulatedTerminal::palette_index(10)) << "the file's name in light green";
  session.send("k");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(folder.read("ZED.APP"), expected) << "the choice as the board spells it, no speed asked";
}

// The whole input is one string: old is refused and replaced by 42, a lone Enter and
// not-an-address are refused before the good address, and x answers the closing. The literal is
// split before 42 because a hexadecimal escape would take those digits in as its own.
TEST(BoardChecks, ThePlainFormOnAPipeSaysEachRefusalOnALineOfItsOwn) {
  TempFolder folder;
  folder.write("board.conf", board_file());
  // A refused answer stays in its line: Ctrl+U erases it before the next try.
  auto run = run_redirected(folder.path(), "zed\rold\r\x15" "42\rTELNET\r\rnot-an-address\r\x15zed@example.org\rx", ms(10000),
                            {"--plain", "--board", "board.conf"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.read("ZED.APP"), expected);
  // Line ends on both sides of the text show that a refusal shares its line with neither the
  // answer nor the next label.
  EXPECT_NE(run.output.find("\r\nThis takes a number from 13 to 120.\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\r\nAn answer is needed here.\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\r\nThis takes an e-mail address.\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Your application ZED.APP is with the sysop of VX.\r\n"), std::string::npos);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
}

TEST(BoardChecks, TheListShowsTheBoardsColumnsInTheTerminalsWidth) {
  TempFolder folder;
  folder.write("board.conf", board_file());
  // The address has 34 characters: too long for its column at 80, short enough at 132.
  folder.write("ZED.APP", "Handle: zed\r\nAge: 42\r\nCalls By: Telnet\r\nE-mail: zed@a-long-domain-name.example.org\r\n");
  for (int width : {80, 132}) {
    SCOPED_TRACE(width);
    // The output is captured, so COLUMNS gives the width here.
    auto listed = run_command(folder.path(), program_arguments({"--list", folder.path(), "--board", "board.conf"}),
                              {"COLUMNS=" + std::to_string(width), "LANG=C.UTF-8"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Only the first line is searched for column names. Age is a question of this board but not
    // one of its list.columns.
    std::string header = listed.out.substr(0, listed.out.find('\n'));
    EXPECT_NE(header.find("Calls By"), std::string::npos) << header;
    EXPECT_EQ(header.find("Age"), std::string::npos) << header;
    bool whole = listed.out.find("zed@a-long-domain-name.example.org") != std::string::npos;
    // One comparison demands both results: cut at 80 and whole at 132.
    EXPECT_EQ(whole, width == 132) << listed.out;
    EXPECT_NE(listed.out.find("4/4 "), std::string::npos) << "the speed was not asked: 4 of 4";
  }
  auto fault = run_command(folder.path(), program_arguments({"--check-board", "board.conf"}));
  EXPECT_EQ(fault.status, 0) << fault.err;
}

}  // namespace
