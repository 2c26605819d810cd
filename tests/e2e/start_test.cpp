// The start of a run on a connection: what the program finds out about the
// caller's terminal before the first screen, and what it does with it.
#include <gtest/gtest.h>

#include "support/board_look.hpp"
#include "support/private_log.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The rows of a screen joined into one line, for a text that wraps.
std::string joined(EmulatedTerminal& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) text += screen.row_text(row) + " ";
  return text;
}

// A client that agrees to give its terminal type gives it one round trip
// after agreeing; the start waits for it even when nothing else is asked.
TEST(Start, TheTerminalTypeIsWaitedForWhenTheCharacterSetIsGiven) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  TelnetBoard::Options options;
  options.arguments = {"--charset=utf8"};
  options.before_exec = log.in_child();
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(), 0);
  auto datagram = log.next();
  ASSERT_TRUE(datagram.has_value()) << "no line reached the log";
  std::string tail = "(utf8, 80x25, XTERM)";
  ASSERT_GE(datagram->size(), tail.size());
  EXPECT_EQ(datagram->substr(datagram->size() - tail.size()), tail) << *datagram;
}

// A caller across a slow network answers late; a UTF-8 terminal still gets
// its form in UTF-8.
TEST(Start, ATerminalWhoseAnswersTakeHalfASecondStillGetsUtf8) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.answer_delay = ms(500);
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:", ms(5000)));
  // The banner's half blocks in UTF-8 (E2 96 80, E2 96 84), once the screen has settled.
  EXPECT_TRUE(board.wait_until([&] { return board.screen().row_text(1).find(banner_mark()) != std::string::npos; },
                               ms(3000)))
      << screen_text(board.screen());
  board.send("caf\xC3\xA9\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:caf\xC3\xA9");
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("CAF\xC3\xA9.APP"), "Handle: caf\x82\r\n");
}

// A client that sends no window reports: the window the terminal itself
// reports is the one the form needs room in.
TEST(Start, AWindowMeasuredWithoutNawsIsKeptAndTooSmallIsToldSo) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.client.refused = {31};  // NAWS
  options.client.columns = 60;
  options.client.rows = 20;
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(1, "This form needs a window")) << screen_text(board.screen(), 20);
  EXPECT_NE(joined(board.screen()).find("(this one is 60 x 20)"), std::string::npos) << joined(board.screen());
  board.send("abc\r");
  board.pause(ms(300));
  EXPECT_EQ(joined(board.screen()).find("Enter Your Handle"), std::string::npos) << "the form waits";
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_FALSE(folder.exists("ABC.APP"));
}

}  // namespace
