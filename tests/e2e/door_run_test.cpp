#include <gtest/gtest.h>

#include "support/board_look.hpp"
#include "support/private_log.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"

namespace {

using ms = std::chrono::milliseconds;

TEST(DoorRun, EachRunLeavesOneLineInTheSystemLogNamingItsNode) {
  if (!PrivateLog::available()) GTEST_SKIP() << "no private mount namespace on this machine";
  struct Case {
    int node;
    bool completes;  // else the caller hangs up after two answers
    bool utf8;       // the caller's terminal
    std::string line;
  };
  const Case cases[] = {
      {7, true, true, "node 7: ABC.APP: completed, 18 answers in the file (utf8, 80x25, XTERM)"},
      {12, false, false, "node 12: ABC.APP: hang-up, 2 answers in the file (cp437, 80x25, XTERM)"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    PrivateLog log(folder.path());
    TelnetBoard::Options options;
    options.node = c.node;
    options.utf8 = c.utf8;
    options.before_exec = log.in_child();
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:")) << c.line;
    auto answers = short_answers();
    if (c.completes) {
      for (const auto& text : answers) board.send(text + "\r");
      ASSERT_TRUE(board.wait_for_text(21, sign_off_name())) << c.line;
      board.send("x");
    } else {
      board.send("abc\rgrp\r");
      ASSERT_TRUE(board.wait_for_text(18, "Copier?")) << c.line;
      board.hang_up();
    }
    ASSERT_EQ(board.wait_exit(), 0) << c.line;
    auto datagram = log.next();
    ASSERT_TRUE(datagram.has_value()) << "no line reached the log: " << c.line;
    EXPECT_NE(datagram->find(" bbsapply["), std::string::npos) << *datagram;
    ASSERT_GE(datagram->size(), c.line.size());
    EXPECT_EQ(datagram->substr(datagram->size() - c.line.size()), c.line) << *datagram;
    EXPECT_FALSE(log.next(ms(300)).has_value()) << "one line a run";
  }
}

// The drop file's time left is minutes: a door with one minute left is
// still taking keys well after a second.
TEST(DoorRun, TheTimeLeftFromTheDropFileIsMinutes) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.minutes_left = 1;
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.wait_for_raw("never sent", ms(1500));
  board.send("abc\r");
  EXPECT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

}  // namespace
