/*
 * Plays the form on an emulated terminal and checks text, colours and cursor position along the
 * way, then the finished file. The rows expected at each step depend on everything typed before,
 * as the labels move down to row 24 and the form then scrolls, so steps cannot be reordered or
 * dropped without new row numbers. The shorter tests follow editing keys and a wrapped answer
 * through to the file in the same way.
 */
#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;

// Colours in these tests are written as PC numbers and must pass through here before they are
// compared with a cell.
int palette(int pc) { return EmulatedTerminal::palette_index(pc); }

// Types an answer and waits until the program has taken it (the next
// label or prompt shows).
void answer(PtySession& session, const std::string& text, int row, const std::string& next) {
  // A failed assertion leaves only this helper, not the test that called it, so the checks after
  // the call still run.
  session.send(text + "\r");
  ASSERT_TRUE(session.wait_for_text(row, next)) << "waiting for \"" << next << "\" on row " << row << "\n"
                                                 << session.screen().row_text(row);
}


TEST(FormRun, AFullRunOnARealTerminal) {
  TempFolder folder;
  PtySession session(folder.path());
  auto& screen = session.screen();
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  EXPECT_EQ(screen.cursor_row(), 14);
  // "Enter Your Handle:" has 18 characters, so typing starts in column 19.
  EXPECT_EQ(screen.cursor_column(), 19);
  termios raw{};
  ASSERT_TRUE(session.modes(raw));
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);

  answer(session, "abc", 16, "Group Affiliations:");
  answer(session, "grp", 18, "Do You Own A Console Copier?");
  EXPECT_EQ(screen.cursor_column(), 29);
  answer(session, "y", 20, "Years Experience:");
  answer(session, "5", 22, "Real Name:");
  // The answer repeats its label word for word, to show that both stay on the row.
  session.send("Real Name");
  ASSERT_TRUE(session.wait_for_text(22, "Real Name:Real Name"));
  // Labels on every other row, answers right behind them, in colour 7.
  EXPECT_EQ(screen.row_text(14), "Enter Your Handle:abc");
  EXPECT_EQ(screen.row_text(16), "Group Affiliations:grp");
  EXPECT_EQ(screen.row_text(18), "Do You Own A Console Copier?y");
  EXPECT_EQ(screen.row_text(20), "Years Experience:5");
  EXPECT_EQ(screen.cell(14, 1).fg, palette(15));
  EXPECT_EQ(screen.cell(14, 2).fg, palette(11));
  EXPECT_EQ(screen.cell(14, 19).fg, palette(7));
  EXPECT_EQ(screen.cell(14, 19).bg, palette(0));

  // The text was already typed, so the empty string sends just the Enter. The phone label would
  // fall on row 24 and its answer on row 25; one scroll brings them to 23 and 24.
  answer(session, "", 23, "Phone Number (If Applying As Distro. Site, Enter Board Number)");
  session.send("555-0100");
  ASSERT_TRUE(session.wait_for_text(24, "555-0100"));
  EXPECT_EQ(screen.row_text(24), "555-0100");  // on the row below its label, no prompt
  answer(session, "", 24, "1)");
  ASSERT_TRUE(session.wait_until([&] { return screen.cursor_column() == 4; }));
  // A 100-character answer wraps; the next answer's prompt follows its last row.
  session.send(std::string(100, 'R'));
  // "1) " and 77 letters fill the 80 columns, which leaves 23 letters for the next row.
  ASSERT_TRUE(session.wait_until([&] { return screen.row_text(24) == std::string(23, 'R'); }));
  EXPECT_EQ(screen.row_text(23), "1) " + std::string(77, 'R'));
  answer(session, "", 24, "2)");
  EXPECT_EQ(screen.row_text(23), std::string(23, 'R'));
  // The empty entry stands for the last answer of the group, after which a new label follows and
  // not another number.
  for (const char* next : {"3)", ""}) {
    session.send("r\r");
    if (*next) {
      ASSERT_TRUE(session.wait_for_text(24, next));
    }
  }
  ASSERT_TRUE(session.wait_for_text(24, "Newest Warez:") || session.wait_for_text(23, "Newest Warez:"));
  for (const char* text : {"w1", "w2", "w3", "c1", "c2", "c3", "m1", "m2"}) session.send(std::string(text) + "\r");
  ASSERT_TRUE(session.wait_until([&] { return screen.row_text(23) == "2) m2" && screen.row_text(24) == "3)"; }));
  session.send("m3");
  ASSERT_TRUE(session.wait_for_text(24, "3) m3"));
  // The band before the last Enter: groups 9 and 10 with their answers.
  const std::string band[] = {"3) w3", "", utf8_of(label_9()), "1) c1", "2) c2", "3) c3", "",
                        "Pursuade Me!", "1) m1", "2) m2", "3) m3"};
  // Row 14 is band[0], so the 11 entries reach down to row 24.
  for (int row = 14; row <= 24; ++row) EXPECT_EQ(screen.row_text(row), band[row - 14]) << row;
  // One colour for each character of "Pursuade Me!" on row 21. The sequence 15, 11, 3 starts
  // afresh at the second word.
  const int label10[] = {15, 11, 3, 9, 1, 8, 8, 8, 8, 15, 11, 3};
  for (int column = 1; column <= 12; ++column) {
    if (column == 9) continue;  // the blank shows no foreground
    EXPECT_EQ(screen.cell(21, column).fg, palette(label10[column - 1])) << column;
  }
  EXPECT_EQ(screen.cell(16, 30).fg, palette(15));  // the first letter of the short name
  EXPECT_EQ(screen.cell(24, 4).fg, palette(7));

  session.send("\r");
  ASSERT_TRUE(session.wait_for_text(14, "Ok, I have now made a file called ABC.APP...  You must U/L this file to"));
  // The 34 characters up to "called " put the first letter of the file name in column 35.
  EXPECT_EQ(screen.cell(14, 35).fg, palette(10));
  EXPECT_EQ(screen.row_text(15), utf8_of(built_in_board().name) + " " + utf8_of(built_in_board().dial_number) +
                                     " AS A PRIVATE FILE TO THE SYSOP!  After you");
  // The sign-off is drawn in colour 11 first and later turns to 8. Rows and colours are read in
  // between, so this wait has to come before them.
  ASSERT_TRUE(session.wait_until([&] { return screen.cell(20, 1).fg == palette(11); }));
  EXPECT_EQ(screen.row_text(20), utf8_of(built_in_board().sign_off_bar));
  EXPECT_EQ(screen.row_text(21), "   " + sign_off_name());
  EXPECT_EQ(screen.cell(22, 7).fg, palette(11));
  EXPECT_EQ(screen.cell(21, 4).fg, palette(15));
  ASSERT_TRUE(session.wait_until([&] { return screen.cell(20, 1).fg == palette(8); }, ms(3000)));
  EXPECT_EQ(screen.cell(22, 1).fg, palette(8));

  // The rows are copied before the key is sent, to show that leaving the program neither clears
  // nor scrolls the screen.
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(screen.row_text(row));
  session.send("x");
  auto status = session.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.row_text(row), before[row - 1]) << row;
  EXPECT_EQ(screen.cursor_row(), 23);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_TRUE(screen.cursor_visible());
  termios after{};
  ASSERT_TRUE(session.modes(after));
  EXPECT_TRUE(same_modes(after, session.initial_modes()));

  std::string file = folder.read("ABC.APP");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 18);
  EXPECT_EQ(file.substr(0, 13), "Handle: abc\r\n");
  // The answer was wrapped on the screen only; in the file it stays on one line.
  EXPECT_NE(file.find("Reference #1: " + std::string(100, 'R') + "\r\n"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 16), "Comment #3: m3\r\n");
}

TEST(FormRun, EditingKeysFromDifferentTerminalsOnTheRealBinary) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  // xterm Home (overwriting), tmux End, application-mode Left, Del, Ins, Backspace as 08.
  session.send("bcd\x1b[Ha\x1b[4~\x1bOD\x1b[3~\x1b[2~XY\x08Z\r");
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(session.screen().row_text(14), "Enter Your Handle:acXZ");
  session.signal(SIGTERM);
  ASSERT_TRUE(session.wait_exit(ms(1000)).has_value());
  EXPECT_EQ(folder.read("ACXZ.APP"), "Handle: acXZ\r\n");
}

}  // namespace

namespace {

TEST(FormRun, AWrappedAnswerIsFollowedByTheNextGroupsEmptyLine) {
  TempFolder folder;
  PtySession session(folder.path());
  auto& screen = session.screen();
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  // The label has 19 characters, so 61 letters fit on row 16 and 39 go to row 17. Row 18 stays
  // empty and the next label moves to row 19.
  session.send("abc\r" + std::string(100, 'g') + "\r");
  ASSERT_TRUE(session.wait_for_text(19, "Do You Own A Console Copier?"));
  EXPECT_EQ(screen.row_text(16), "Group Affiliations:" + std::string(61, 'g'));
  EXPECT_EQ(screen.row_text(17), std::string(39, 'g'));
  EXPECT_EQ(screen.row_text(18), "");
  session.hang_up();
  ASSERT_TRUE(session.wait_exit(std::chrono::milliseconds(1000)).has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", std::string(100, 'g')}));
}

}  // namespace
