// A board's own questions whose answers the form checks: a refused answer
// said where the caller looks, with the bell, and left for editing; a
// preset answer; a group asked only when an earlier answer says so; in the
// painted form and the plain one.
#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "console/plain_screen.hpp"
#include "form/plain_form.hpp"
#include "support/board_file_text.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"

namespace {

using std::chrono::milliseconds;

const std::string questions = R"(question.1.label = Your Handle:
question.1.answer.1 = "Handle: "
question.2.label = Your Age:
question.2.answer.1 = "Age: "
question.2.answer.1.kind = number
question.2.answer.1.min = 13
question.2.answer.1.max = 120
question.3.label = How do you call?
question.3.answer.1 = "Calls By: "
question.3.answer.1.kind = choice
question.3.answer.1.choices = Modem | Telnet | Web
question.4.label = Your modem's speed:
question.4.ask_if = Calls By is modem
question.4.answer.1 = "Speed: "
question.5.label = Do you agree to the rules?
question.5.answer.1 = "Agrees: "
question.5.answer.1.kind = yes_no
question.5.answer.1.required = yes
question.5.answer.1.default = Yes
)";

Board checked_board() {
  auto reading = read_board_text(small_board() + questions);
  if (!reading.board) ADD_FAILURE() << reading.problem;
  return reading.board.value_or(built_in_board());
}

TEST(CheckedAnswers, ARefusedAnswerIsSaidOnTheNoticeRowAndLeftForEditing) {
  ScriptedRun run;
  run.board = checked_board();
  run.terminal.type_after(milliseconds(50), "zed\r");
  run.terminal.type_after(milliseconds(50), "12\r");  // too young: refused
  run.terminal.type_after(milliseconds(50), "\b\b42\r");
  run.terminal.type_after(milliseconds(50), "TELNET\r");
  run.terminal.type_after(milliseconds(50), "\r");  // the preset Yes
  run.terminal.type_after(milliseconds(50), "x");
  RunReport report = run.run();
  EXPECT_EQ(report.ending, RunEnding::normal);
  EXPECT_EQ(run.folder.read("ZED.APP"), "Handle: zed\r\nAge: 42\r\nCalls By: Telnet\r\nAgrees: Yes\r\n")
      << "the choice as the board spells it; the modem's group not asked";
  const std::string& out = run.terminal.output;
  EXPECT_NE(out.find("This takes a number from 13 to 120."), std::string::npos);
  EXPECT_EQ(out.find("Your modem's speed"), std::string::npos);
  EXPECT_GE(std::count(out.begin(), out.end(), '\a'), 1);
}

TEST(CheckedAnswers, TheModemsGroupIsAskedWhenTheCallerCallsByModem) {
  ScriptedRun run;
  run.board = checked_board();
  for (const char* answer : {"zed\r", "30\r", "modem\r", "2400\r", "\b\b\bno\r"}) run.terminal.type_after(milliseconds(50), answer);
  run.terminal.type_after(milliseconds(50), "x");
  run.run();
  EXPECT_EQ(run.folder.read("ZED.APP"), "Handle: zed\r\nAge: 30\r\nCalls By: Modem\r\nSpeed: 2400\r\nAgrees: No\r\n");
}

// The plain form says each refusal on a line of its own, the bell with it,
// and writes the line again for editing; a required answer erased is
// needed.
TEST(CheckedAnswers, ThePlainFormSaysARefusalOnItsOwnLine) {
  FormRig rig;
  Board board = checked_board();
  PlainScreen plain{rig.terminal, Charset::utf8};
  RunLoop loop{rig.terminal, plain};
  for (const char* answer : {"zed\r", "old\r", "\b\b\b99\r", "fax\r", "\b\b\bweb\r", "\b\b\b\r", "yes\r"})
    rig.terminal.type_after(milliseconds(50), answer);
  rig.terminal.type_after(milliseconds(50), "x");
  FormIo io{board, rig.terminal, plain, loop, rig.medium};
  run_plain_form(io, plain);
  EXPECT_EQ(rig.folder.read("ZED.APP"), "Handle: zed\r\nAge: 99\r\nCalls By: Web\r\nAgrees: Yes\r\n");
  const std::string& out = rig.terminal.output;
  EXPECT_NE(out.find("Your Age: old\a\r\nThis takes a number from 13 to 120.\r\nYour Age: old"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nThis takes one of: Modem, Telnet, Web.\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Do you agree to the rules? Yes"), std::string::npos) << "the preset shown";
  EXPECT_NE(out.find("\r\nAn answer is needed here.\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

}  // namespace
