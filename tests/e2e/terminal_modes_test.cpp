#include <signal.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include "support/handed_back.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;

TEST(TerminalModes, AStopHandsTheTerminalBackAndContinuingRedrawsTheScreen) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  session.send("ab");
  ASSERT_TRUE(session.wait_for_text(14, "Handle:ab"));
  std::size_t mark = session.output().size();
  // The test's child leads its own session, so the kernel does not really
  // stop it; what it does around the stop is the same.
  session.signal(SIGTSTP);
  // The redraw after the stop starts from a known pen with autowrap off; what
  // came before it is what a shell got while the program was stopped.
  const std::string redraw = "\x1b[0;37;40m\x1b[?7l\x1b[2J";
  ASSERT_TRUE(session.wait_until([&] { return session.output().find(redraw, mark) != std::string::npos; }));
  EXPECT_EQ(terminal_faults_after(session.output().substr(0, session.output().find(redraw, mark))), "");
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:ab"));
  // SIGSTOP cannot be caught; on SIGCONT raw mode returns and the screen is drawn again.
  session.signal(SIGSTOP);
  session.pause(ms(50));
  mark = session.output().size();
  session.signal(SIGCONT);
  ASSERT_TRUE(session.wait_until([&] { return session.output().find(redraw, mark) != std::string::npos; }));
  termios modes{};
  ASSERT_TRUE(session.modes(modes));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  session.send("c\r");
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(session.screen().row_text(14), "Enter Your Handle:abc");
}

TEST(TerminalModes, EveryEndingHandsBackAUsableTerminal) {
  struct Ending {
    const char* name;
    std::function<void(PtySession&)> end;
  };
  const Ending endings[] = {
      {"a normal end", [](PtySession& s) {
         for (const auto& text : short_answers()) s.send(text + "\r");
         ASSERT_TRUE(s.wait_for_text(21, sign_off_name()));
         s.send("x");
       }},
      {"Ctrl+\\ and the final prompt", [](PtySession& s) {
         s.send("ab\x1c");
         ASSERT_TRUE(s.wait_until([&] { return s.output().find("Hit any key") != std::string::npos; }));
         s.answer_final_prompt();
       }},
      {"SIGTERM", [](PtySession& s) { s.signal(SIGTERM); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    TempFolder folder;
    PtySession session(folder.path());
    ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
    ending.end(session);
    ASSERT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.handed_back_faults(), "");
  }
}

TEST(TerminalModes, ASmallWindowIsToldSoAndTheFormStartsWhenItIsLargeEnough) {
  TempFolder folder;
  auto small = [] {
    winsize size{20, 60, 0, 0};
    ioctl(0, TIOCSWINSZ, &size);
  };
  PtySession session(folder.path(), 25, small);
  // The message wraps at the window's width: read as the rows joined.
  auto says = [&](const std::string& text) {
    return session.wait_until([&] {
      std::string shown;
      for (int row = 1; row <= 4; ++row) shown += session.screen().row_text(row) + " ";
      return shown.find(text) != std::string::npos;
    });
  };
  ASSERT_TRUE(says("This form needs a window of at least 80 x 24 (this one is 60 x 20)"));
  session.send("abc\r");  // typed while waiting: kept for the form
  session.resize(22, 100);
  ASSERT_TRUE(says("(this one is 100 x 22)"));
  EXPECT_TRUE(session.running());
  session.resize(25, 80);
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(session.screen().row_text(1).find("This form"), std::string::npos);
  EXPECT_EQ(session.screen().row_text(14), "Enter Your Handle:abc");
  session.send("xyz\r");
  ASSERT_TRUE(session.wait_for_text(18, "Do You Own A Console Copier?"));
  session.hang_up();
  ASSERT_TRUE(session.wait_exit().has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "xyz"}));
}

// A window that shrinks in the middle of an answer holds the form; when it is
// large enough again the whole screen comes back and the run goes on, with
// what was typed meanwhile.
TEST(TerminalModes, AWindowThatShrinksMidRunHoldsTheFormUntilItGrowsAgain) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  session.send("ab");
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:ab"));
  session.resize(20, 60);
  ASSERT_TRUE(session.wait_for_text(1, "This form needs a window"));
  session.send("c\r");
  session.pause(ms(300));
  EXPECT_EQ(session.screen().row_text(14).find("Enter Your Handle"), std::string::npos) << "nothing of the form shows";
  session.resize(25, 80);
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(session.screen().row_text(14), "Enter Your Handle:abc");
  EXPECT_NE(session.screen().row_text(1).find(banner_mark()), std::string::npos);
  session.hang_up();
  ASSERT_TRUE(session.wait_exit(ms(1000)).has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

TEST(TerminalModes, CtrlBackslashLeavesTheWaitForALargerWindow) {
  TempFolder folder;
  PtySession session(folder.path(), 25, [] {
    winsize size{24, 79, 0, 0};
    ioctl(0, TIOCSWINSZ, &size);
  });
  ASSERT_TRUE(session.wait_until([&] { return session.output().find("(this one is 79 x 24)") != std::string::npos; }));
  session.send("\x1c");
  ASSERT_EQ(session.wait_exit(ms(1000)), 0);
  EXPECT_EQ(session.handed_back_faults(), "");
}

TEST(TerminalModes, AWindowChangeDrawsTheWholeScreenAgain) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  session.send("abc\rgr");
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:gr"));
  // What a terminal may do to its screen when the window shrinks and grows.
  session.screen().feed("\x1b[2J\x1b[5;5Hjunk");
  session.resize(25, 80);
  session.resize(25, 100);
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:gr"));
  EXPECT_EQ(session.screen().row_text(14), "Enter Your Handle:abc");
  EXPECT_NE(session.screen().row_text(1).find(banner_mark()), std::string::npos);
  EXPECT_EQ(session.screen().row_text(5).find("junk"), std::string::npos);
  session.send("p\r");
  ASSERT_TRUE(session.wait_for_text(18, "Do You Own A Console Copier?"));
}

TEST(TerminalModes, An80By24TerminalWorksToo) {
  TempFolder folder;
  PtySession session(folder.path(), 24);
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  for (const char* text : {"abc", "grp", "y", "5", "Real Name", "555"}) session.send(std::string(text) + "\r");
  ASSERT_TRUE(session.wait_until([&] { return session.screen().row_text(24) == "1)"; }));
  EXPECT_EQ(session.screen().row_text(23), "Name Some References");
  EXPECT_EQ(session.screen().row_text(21), "555");
  EXPECT_NE(session.screen().row_text(1).find(banner_mark()), std::string::npos);
  // A break on the window's last row: the screen scrolls up, and the answer,
  // *Break* and the final prompt are all in sight.
  session.send("ref");
  ASSERT_TRUE(session.wait_for_text(24, "1) ref"));
  session.send("\x1c");
  ASSERT_TRUE(session.wait_for_text(24, "Hit any key to return to system"));
  EXPECT_EQ(session.screen().row_text(23), "1) ref*Break*");
  ASSERT_EQ(session.answer_final_prompt(), 0);
  EXPECT_NE(folder.read("ABC.APP").find("Phone Number: 555\r\n"), std::string::npos);
}

}  // namespace
