#include <signal.h>

#include <gtest/gtest.h>

#include "console/escape_sequences.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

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
  ASSERT_TRUE(session.wait_until([&] { return session.output().find(esc::restore_modes(), mark) != std::string::npos; }));
  ASSERT_TRUE(session.wait_until([&] { return session.output().find(esc::erase_display, mark) != std::string::npos; }));
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:ab"));
  // SIGSTOP cannot be caught; on SIGCONT raw mode returns and the screen is drawn again.
  session.signal(SIGSTOP);
  session.pause(ms(50));
  mark = session.output().size();
  session.signal(SIGCONT);
  ASSERT_TRUE(session.wait_until([&] { return session.output().find(esc::erase_display, mark) != std::string::npos; }));
  termios modes{};
  ASSERT_TRUE(session.modes(modes));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  session.send("c\r");
  ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(session.screen().row_text(14), "Enter Your Handle:abc");
}

TEST(TerminalModes, An80By24TerminalWorksToo) {
  TempFolder folder;
  PtySession session(folder.path(), 24);
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  for (const char* text : {"abc", "grp", "y", "5", "Real Name", "555"}) session.send(std::string(text) + "\r");
  ASSERT_TRUE(session.wait_until([&] { return session.screen().row_text(24) == "1)"; }));
  EXPECT_EQ(session.screen().row_text(23), "Name Some References");
  EXPECT_EQ(session.screen().row_text(21), "555");
  EXPECT_NE(session.screen().row_text(1).find("▄▄▄▀▀▀▀"), std::string::npos);
  session.hang_up();
  ASSERT_TRUE(session.wait_exit(ms(1000)).has_value());
  EXPECT_NE(folder.read("ABC.APP").find("Phone Number: 555\r\n"), std::string::npos);
}

}  // namespace
