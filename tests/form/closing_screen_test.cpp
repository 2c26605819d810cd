/*
 * Runs show_closing_screen against a scripted terminal and checks the text, colours, cursor and
 * elapsed time it leaves behind. Keys are queued with a delay before the call, because the call
 * comes back only when a key or a break ends the sign-off loop. The foreground of the bar at row
 * 20, column 1 tells which pass was drawn last: 11 for the first, 8 for the second, 9 for the
 * third.
 */
#include "form/closing_screen.hpp"

#include "file/file_name_check.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "run/run_ending.hpp"
#include "support/scripted_run.hpp"
#include "support/screen_text.hpp"

namespace {

using std::chrono::milliseconds;

struct ClosingScreenTest : StepsFixture, ::testing::Test {
  void SetUp() override {
    console.clear_viewport();
    console.set_viewport(14, 24);
    console.print_line("an answer that the clear removes");
  }
  int color_at(int row, int column) { return console.cell(row, column).fg; }
};

TEST_F(ClosingScreenTest, TheMessageForStemsOfOneThreeAndEightCharacters) {
  for (std::string stem : {"a", "abc", "abcdefgh"}) {
    // A fresh console, key queue and clock for each stem. SetUp prepares only the test's own
    // fixture, so the viewport is set again here.
    StepsFixture run;
    run.console.clear_viewport();
    run.console.set_viewport(14, 24);
    run.terminal.type_after(milliseconds(100), "x");
    show_closing_screen(run.steps, display_file_name(stem), built_in_board());
    std::string name;
    for (char c : stem) name += static_cast<char>(std::toupper(c));
    std::string line1 = "Ok, I have now made a file called " + name + ".APP...  You must U/L this file to";
    // 34 characters before the name, 4 for .APP and 30 after it make 68; even with 8 more the line
    // stays below the 80 columns and cannot wrap.
    EXPECT_EQ(line1.size(), 68 + stem.size()) << stem;  // 69 to 76
    EXPECT_EQ(run.console.row_text(14), line1 + std::string(80 - line1.size(), ' '));
    EXPECT_EQ(run.console.cell(14, 1).fg, 15);
    EXPECT_EQ(run.console.cell(14, 35).fg, 10);  // the file name
    // The P of .APP still has the name's colour; the first of the three dots after it is back to
    // 15.
    EXPECT_EQ(run.console.cell(14, 35 + static_cast<int>(name.size()) + 3).fg, 10);
    EXPECT_EQ(run.console.cell(14, 35 + static_cast<int>(name.size()) + 4).fg, 15);
    std::string line2 = built_in_board().name + " " + built_in_board().dial_number +
                        " AS A PRIVATE FILE TO THE SYSOP!  After you";
    EXPECT_EQ(run.console.row_text(15).substr(0, line2.size()), line2);
    EXPECT_EQ(run.console.cell(15, 1).fg, 11);
    EXPECT_EQ(run.console.row_text(16),
              "have uploaded the application, call back in 24 hours to see if you have been    ");
    EXPECT_EQ(run.console.cell(16, 1).fg, 3);
    EXPECT_EQ(run.console.row_text(17).substr(0, 12), "accepted... ");
    EXPECT_EQ(run.console.cell(17, 1).fg, 9);
    for (int row : {18, 19, 23, 24}) EXPECT_EQ(run.console.row_text(row), std::string(80, ' ')) << row;
  }
}

TEST_F(ClosingScreenTest, TheSignOffIsRedrawnEachSecondUntilAKeyIsPressed) {
  terminal.type_after(milliseconds(1500), "x");  // during the second pass's pause
  show_closing_screen(steps, "ABC.APP", built_in_board());
  EXPECT_EQ(rows_not_showing(console, {{20, built_in_board().sign_off_bar + " "},
                                       {21, built_in_board().sign_off_name_line + " "},
                                       {22, built_in_board().sign_off_bar + " "}}),
            "");
  EXPECT_EQ(color_at(20, 1), 8);  // the second pass
  EXPECT_EQ(color_at(22, 14), 8);
  EXPECT_EQ(color_at(21, 5), 15);
  EXPECT_EQ(console.cursor_row(), 23);
  EXPECT_EQ(console.cursor_column(), 1);
  // The key ended the second pause at once.
  EXPECT_EQ(terminal.elapsed(), milliseconds(1500));
  // The first pass's bars went out in colour 11, light cyan (SGR 96).
  EXPECT_NE(terminal.output.find("\x1b[96m\xe2\x96\x91"), std::string::npos);
}

TEST_F(ClosingScreenTest, AKeyTypedAheadDoesNotShortenThePauseButEndsTheLoop) {
  terminal.type("q");
  show_closing_screen(steps, "ABC.APP", built_in_board());
  EXPECT_EQ(color_at(20, 1), 11);  // one pass only
  // The key was waiting before the pause began, so the pause runs its length and the poll after it
  // finds the key. A key that arrives during the pause cuts it short instead.
  EXPECT_GE(terminal.elapsed(), milliseconds(988));
  EXPECT_LT(terminal.elapsed(), milliseconds(1000));
}

TEST_F(ClosingScreenTest, AnyKeyAndAnyCompleteKeySequenceEndTheLoopAtOnce) {
  // The literal "\x1b" "5" is split because 5 is a hex digit and would otherwise join the escape.
  const char* keys[] = {"\x1b[15~", "\x1b[Z", "\x1b" "5", "\x1b[99~", "\x1bOX", "\n", "\x1b"};
  for (const char* key : keys) {
    StepsFixture run;
    run.console.clear_viewport();
    run.console.set_viewport(14, 24);
    run.terminal.type_after(milliseconds(10), key);
    show_closing_screen(run.steps, "ABC.APP", built_in_board());
    EXPECT_EQ(run.console.cell(20, 1).fg, 11) << "one pass only for " << key;
    // A lone ESC is settled when its 100 ms are up, not a pass later.
    EXPECT_LE(run.terminal.elapsed(), milliseconds(111)) << key;
  }
}

TEST_F(ClosingScreenTest, ReportsFromTheTerminalDoNotEndTheLoop) {
  // A focus report, a mouse report and a colour reply, all within the first pause. Had one counted
  // as a key, the bar would still be 11.
  terminal.type_after(milliseconds(10), "\x1b[I\x1b[<0;3;4M\x1b]11;rgb:0/0/0\x07");
  terminal.type_after(milliseconds(1500), "k");
  show_closing_screen(steps, "ABC.APP", built_in_board());
  EXPECT_EQ(color_at(20, 1), 8);  // the second pass
}

TEST_F(ClosingScreenTest, CtrlBreakEndsTheRunThroughTheBreakCheckNotThePoll) {
  terminal.type_after(milliseconds(2500), "\x1c");  // during the third pause
  EXPECT_THROW(show_closing_screen(steps, "ABC.APP", built_in_board()), RunInterrupted);
  EXPECT_EQ(color_at(20, 1), 9);
  EXPECT_EQ(terminal.elapsed(), milliseconds(2500));
}

}  // namespace
