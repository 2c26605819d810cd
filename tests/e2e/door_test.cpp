#include <gtest/gtest.h>

#include "support/scripted_run.hpp"
#include "support/socket_session.hpp"
#include "support/vterm_screen.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;

TEST(Door, ACallerOnASocketAnswersWithTelnetLineEndsAndBackspaces) {
  TempFolder folder;
  SocketSession door(folder.path(), BBSAPPLY_BINARY);
  ASSERT_TRUE(door.wait_for_prompt());
  // Telnet clients end lines with CR LF or CR NUL; Backspace comes as 08 or 7F.
  door.send("abx\x08" "c\r\n");
  ASSERT_TRUE(door.wait_for_output("iations:"));  // the end of "Group Affiliations:"
  door.send(std::string("grpp\x7f\r\0", 7));
  auto answers = short_answers();
  for (std::size_t i = 2; i < answers.size(); ++i) door.send(answers[i] + (i % 2 ? "\r\n" : "\r"));
  ASSERT_TRUE(door.wait_for_output(sign_off_name()));
  door.send("x");
  ASSERT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  EXPECT_EQ(door.output().find("Hit any key"), std::string::npos);
  // What the caller's terminal shows is the same screen as on a local one.
  EmulatedTerminal screen;
  screen.feed(door.output());
  EXPECT_EQ(screen.row_text(14), "Ok, I have now made a file called ABC.APP...  You must U/L this file to");
}

TEST(Door, ACallerWhoHangsUpEndsTheRunAtOnceWithTheAnswersOnDisk) {
  TempFolder folder;
  SocketSession door(folder.path(), BBSAPPLY_BINARY);
  ASSERT_TRUE(door.wait_for_prompt());
  door.send("abc\r\ngrp\r\npart");
  ASSERT_TRUE(door.wait_for_output("part"));
  auto start = std::chrono::steady_clock::now();
  door.hang_up();
  ASSERT_EQ(door.wait_exit(ms(1000)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, ms(1000));
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp"}));
}

TEST(Cp437Caller, GetsRawCp437BytesWithBoldForBrightAndIsReadInCp437) {
  TempFolder folder;
  SocketSession door(folder.path(), BBSAPPLY_BINARY, false, {"--charset=cp437"});
  ASSERT_TRUE(door.wait_for_prompt());
  const std::string& out = door.output();
  EXPECT_EQ(out.find('\xe2'), std::string::npos);  // no UTF-8 glyphs
  // The arc of row 1 in red (ANSI 31) on black, as raw CP437 bytes.
  EXPECT_NE(out.find("\x1b[31m\xdc\xdc\xdc\xdf\xdf\xdf\xdf"), std::string::npos);
  // The label starts in bright white: a reset (light grey on black in the
  // ANSI-BBS convention) and bold; light cyan is bold with 36; cyan leaves bold.
  EXPECT_NE(out.find("\x1b[0;1mE\x1b[36mn\x1b[22mt"), std::string::npos);
  door.send("\x81" "ber\r");
  ASSERT_TRUE(door.wait_for_output("iations:"));
  // Light grey on black after bold grey: a reset is the cheapest way there.
  EXPECT_NE(out.find("\x1b[0m\x81" "ber"), std::string::npos) << "the typed byte is echoed raw";
  door.hang_up();
  ASSERT_EQ(door.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("\xc3\xbc" "BER.APP"), "Handle: \x81" "ber\r\n");
}

}  // namespace
