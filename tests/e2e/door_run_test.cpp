/*
 * Runs the door behind a loopback caller connection and checks how a run ends, what it leaves in
 * ABC.APP and what it reports to the system log. Each test makes a temporary folder, fills in the
 * options, starts the board, waits for the first question and then types as the caller. Waiting
 * for text on a given screen row is what keeps the keys and the door in step. Tests that read the
 * log create it before the board, because its child hook has to be in the options when the board
 * is constructed; they are skipped where a private namespace cannot be had.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/drop_file_text.hpp"
#include "support/board_look.hpp"
#include "support/private_log.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;


TEST(DoorRun, EachRunLeavesOneLineInTheSystemLogNamingItsNode) {
  SKIP_WITHOUT(private_namespace_missing());
  struct Case {
    int node;
    bool completes;  // else the caller hangs up after two answers
    bool utf8;       // the caller's terminal
    // The expected end of the log line, compared as a suffix because what stands before it varies
    // from run to run.
    std::string line;
  };
  const Case cases[] = {
      {7, true, true, "ABC.APP: completed, 18 answers in the file (utf8, 80x25, XTERM)"},
      {12, false, false, "ABC.APP: hang-up, 2 answers in the file (cp437, 80x25, XTERM)"},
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
      // All the answers go out in one burst without waiting for the questions, so this also relies
      // on the door keeping keys typed ahead.
      for (const auto& text : answers) board.send(text + "\r");
      ASSERT_TRUE(board.wait_for_text(21, sign_off_name())) << c.line;
      board.send("x");
    } else {
      board.send("abc\rgrp\r");
      // The third question on row 18 shows that both answers were taken. Hanging up before it
      // could leave a smaller count in the log line.
      ASSERT_TRUE(board.wait_for_text(18, "Copier?")) << c.line;
      board.hang_up();
    }
    ASSERT_EQ(board.wait_exit(), 0) << c.line;
    auto datagram = log.next();
    ASSERT_TRUE(datagram.has_value()) << "no line reached the log: " << c.line;
    EXPECT_NE(datagram->find(" bbsapply["), std::string::npos) << *datagram;
    // Must stop the test here: with a datagram shorter than the expected text the unsigned
    // subtraction below would wrap and substr would throw.
    ASSERT_GE(datagram->size(), c.line.size());
    EXPECT_EQ(datagram->substr(datagram->size() - c.line.size()), c.line) << *datagram;
    // Stops after the colon because the caller's port differs from run to run.
    std::string place = "]: node " + std::to_string(c.node) + " (door32.sys, 127.0.0.1:";
    EXPECT_NE(datagram->find(place), std::string::npos) << *datagram;
    // A second datagram would have to arrive within 300 ms to be noticed, so this wait is spent in
    // full on a passing run.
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
  // Used as a pause: the text is not expected and the result is ignored. Were the 1 read as
  // seconds, the time would be up after 1000 ms, before the answer below is sent at about 1500 ms.
  board.wait_for_raw("never sent", ms(1500));
  board.send("abc\r");
  EXPECT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

// A stand-in board for each family: it writes its drop file and starts the
// door with the caller's TCP socket as standard input and output.
TEST(DoorRun, EveryBoardFamilysDropFileRunsAWholeFormAndNamesItsNode) {
  SKIP_WITHOUT(private_namespace_missing());
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> arguments;
    std::string place;
  };
  // The node comes from a different place in each case: the 2 from the text of door.sys, the 4 and
  // the 12 from the file's own name, and the 9 from the command line. Both dorinfo spellings are
  // logged as dorinfo.def, and the names are given in upper and lower case.
  const Case cases[] = {
      {"door.sys", door_sys("2", "3600", "GR"), {}, "node 2 (door.sys, 127.0.0.1:"},
      {"DORINFO4.DEF", drop_file_lines(13, {{10, "1"}, {12, "45"}}), {}, "node 4 (dorinfo.def, 127.0.0.1:"},
      {"dorinfo.12", drop_file_lines(13, {{10, "1"}, {12, "45"}}), {}, "node 12 (dorinfo.def, 127.0.0.1:"},
      {"chain.txt", drop_file_lines(31, {{14, "1"}, {16, "3600"}}), {"--node", "9"}, "node 9 (chain.txt, 127.0.0.1:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    PrivateLog log(folder.path());
    TelnetBoard::Options options;
    options.drop_name = c.name;
    options.drop_text = c.text;
    options.arguments = c.arguments;
    options.before_exec = log.in_child();
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    auto answers = short_answers();
    for (const auto& text : answers) board.send(text + "\r");
    ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
    board.send("x");
    ASSERT_EQ(board.wait_exit(), 0);
    EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
    auto line = log.next();
    ASSERT_TRUE(line.has_value());
    // The leading "]: " pins the node to the start of the message, right after the log tag.
    EXPECT_NE(line->find("]: " + c.place), std::string::npos) << *line;
    EXPECT_NE(line->find("): ABC.APP: completed, 18 answers in the file ("), std::string::npos) << *line;
  }
}

// Straight on a port (a socket unit, no drop file) the run is logged too,
// with the caller's address; --node and --minutes stand in for a drop file.
TEST(DoorRun, ARunStraightOnAPortIsLoggedWithTheCallersAddress) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  options.arguments = {"--node", "5", "--minutes", "10"};
  options.before_exec = log.in_child();
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("abc\r");
  // Seeing the second question before hanging up makes sure the first answer counts.
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  auto line = log.next();
  ASSERT_TRUE(line.has_value());
  EXPECT_NE(line->find("]: node 5 (127.0.0.1:"), std::string::npos) << *line;
  // One answer is written in the singular, where the two-answer run above expects "2 answers".
  EXPECT_NE(line->find("): ABC.APP: hang-up, 1 answer in the file ("), std::string::npos) << *line;
}

// The seconds-based formats end the run when the seconds are up, and say so.
TEST(DoorRun, TheSecondsOfADoorSysOrChainTxtEndTheRunOnTime) {
  const std::pair<const char*, std::string> files[] = {
      {"DOOR.SYS", door_sys("1", "3", "GR")},
      {"CHAIN.TXT", drop_file_lines(31, {{14, "1"}, {16, "3"}})},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    TempFolder folder;
    TelnetBoard::Options options;
    options.drop_name = name;
    options.drop_text = text;
    // Taken before the board starts, so the measured time includes start-up. With 3 seconds in the
    // drop file, the bounds below allow 100 ms under and 2 seconds over.
    auto start = std::chrono::steady_clock::now();
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    board.send("abc\r");
    ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
    // Nothing more is typed and nobody hangs up, so the time limit has to end the run. The 6000 ms
    // wait is longer than the 5000 ms bound, so a run that is slightly late still gets its
    // duration checked.
    auto status = board.wait_exit(ms(6000));
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(status, 0);
    EXPECT_GE(took, ms(2900));
    EXPECT_LT(took, ms(5000));
    EXPECT_NE(screen_text(board.screen()).find("Your time is up. Your answers so far are in ABC.APP."),
              std::string::npos)
        << screen_text(board.screen());
    // The warning shown half way through is cleared when the run hands the
    // caller back to the board.
    EXPECT_NE(board.raw().find("Your time ends in"), std::string::npos) << "the warning was shown";
    // The raw bytes keep everything that was sent, while the screen holds only what is left at the
    // end; the warning must be in the first and gone from the second.
    EXPECT_EQ(screen_text(board.screen()).find("Your time ends in"), std::string::npos) << screen_text(board.screen());
    EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
  }
}

}  // namespace
