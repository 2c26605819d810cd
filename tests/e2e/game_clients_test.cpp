// Callers beyond terminal emulators, on a real TCP socket: the clients of
// text games (they offer CHARSET, name their terminal in the MTTS
// convention, answer no cursor report, and many of their users read by
// screen reader) and line-mode telnet (it refuses to let the program echo
// and sends whole lines). Each ends with the exact file.
#include <gtest/gtest.h>

#include "support/board_look.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"

namespace {

using ms = std::chrono::milliseconds;

// What the caller's terminal got after `from`, telnet's commands taken out.
std::string data_after(const TelnetBoard& board, std::size_t from) {
  std::string data;
  const std::string& raw = board.raw();
  for (std::size_t i = from; i < raw.size(); ++i) {
    if (raw[i] != '\xFF') {
      data += raw[i];
      continue;
    }
    if (i + 1 < raw.size() && raw[i + 1] == '\xFF') {
      data += raw[++i];
    } else if (i + 1 < raw.size() && raw[i + 1] == '\xFA') {
      i = raw.find("\xFF\xF0", i);
      if (i == std::string::npos) break;
      ++i;
    } else {
      i += raw[i + 1] >= '\xFB' ? 2 : 1;
    }
  }
  return data;
}

struct GameCase {
  const char* name;
  std::vector<std::string> types;
  std::vector<std::string> charsets;
};

// A game client in a UTF-8 window that answers no cursor report gets
// UTF-8 all the same: agreed by CHARSET, or declared by MTTS (271 has the
// UTF-8 bit). é typed is the one byte 82h in the file.
TEST(GameClients, TheCharacterSetIsAgreedOrDeclaredWithoutACursorReport) {
  const GameCase cases[] = {
      {"CHARSET accepted", {"TINTIN++"}, {"UTF-8"}},
      {"MTTS 271", {"TINTIN++", "XTERM", "MTTS 271"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TelnetBoard::Options options;
    options.answers_questions = false;
    options.client.terminal_types = c.types;
    options.client.charsets = c.charsets;
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:", ms(5000))) << screen_text(board.screen());
    EXPECT_NE(board.raw().find("\xE2\x96\x84"), std::string::npos) << "the banner's blocks in UTF-8";
    board.send("caf\xC3\xA9\r");
    ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
    EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:caf\xC3\xA9");
    board.hang_up();
    ASSERT_TRUE(board.wait_exit(ms(1000)).has_value());
    EXPECT_EQ(folder.read("CAF\xC3\xA9.APP"), "Handle: caf\x82\r\n");
  }
}

// A client whose MTTS says its user reads by screen reader (335 has the
// bit 64) gets the plain form: the terminal type is learnt before any
// question, so not one escape byte from the first byte to the last (the
// run's end too); every answer in order; the exact file.
TEST(GameClients, AScreenReaderGetsThePlainForm) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.answers_questions = false;
  options.client.terminal_types = {"MUDLET", "ANSI-TRUECOLOR", "MTTS 335"};
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_raw("Enter Your Handle: ", ms(5000))) << board.raw();
  std::size_t form = board.raw().find("Application to join");
  ASSERT_NE(form, std::string::npos);
  auto answers = short_answers();
  for (const auto& text : answers) board.send(text + "\r");
  ASSERT_TRUE(board.wait_for_raw("accepted...", ms(5000)));
  board.send("x");
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  EXPECT_EQ(data_after(board, 0).find('\x1b'), std::string::npos) << data_after(board, 0);
  EXPECT_EQ(data_after(board, 0).find("\xc3\xa9"), std::string::npos) << "no character set question";
}

// Line-mode telnet refuses to let the program echo (DONT ECHO), shows its
// own line and sends it whole: the plain form, nothing it typed written
// back, and (it refused to do without) a Go Ahead after every prompt.
TEST(GameClients, ALineModeClientEchoesItselfAndIsToldWhenItIsItsTurn) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.client.refused = {1, 3};  // ECHO and SGA
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_raw("Enter Your Handle: \xFF\xF9", ms(5000))) << board.raw();
  std::size_t form = board.raw().find("Application to join");
  auto answers = short_answers();
  answers[1] = "Night Owls";
  board.send(answers[0] + "\r\n");
  ASSERT_TRUE(board.wait_for_raw("Group Affiliations: "));
  board.send("\xFF\xF6");  // AYT: answered on a line of its own
  ASSERT_TRUE(board.wait_for_raw("\r\nYes, the form is here: go on where you were.\r\n"));
  for (std::size_t i = 1; i < answers.size(); ++i) board.send(answers[i] + "\r\n");
  ASSERT_TRUE(board.wait_for_raw("accepted...", ms(5000)));
  board.send("x");
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  std::string shown = data_after(board, form);
  EXPECT_EQ(shown.find("Night Owls"), std::string::npos) << "the client showed its own line";
  EXPECT_NE(board.raw().find("Group Affiliations: \xFF\xF9"), std::string::npos) << "a Go Ahead after the prompt";
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
}

}  // namespace
