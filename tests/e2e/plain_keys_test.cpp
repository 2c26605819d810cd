// What a screen-reader user needs said in the plain form, and the line keys
// of every text service, on a pipe and on a telnet socket: a refusal in
// words once an answer, Ctrl+W and Ctrl+R, the last line that says a key
// ends it; and a hang-up that shows nothing more, in either form.
#include <gtest/gtest.h>

#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/temp_folder.hpp"

namespace {

using ms = std::chrono::milliseconds;

const std::string limit_words = "255 characters at most: the rest was not taken";
const std::string key_words = "That key does nothing here: type the answer, then Enter";

// The keys of a whole run, each answer with what its editing keys do, and
// the answers they leave.
struct Script {
  std::vector<std::string> keys, answers;
};
Script edited_run() {
  Script script;
  script.answers = short_answers();
  script.keys = script.answers;
  script.keys[1] = std::string(300, 'g');  // a paste past the limit
  script.answers[1] = std::string(255, 'g');
  script.keys[2] = "y\x1b[A\x1b[B";  // Up and Down: keys the form does not take
  script.keys[3] = "5 years\x17";     // Ctrl+W: the word before the cursor
  script.answers[3] = "5 ";
  script.keys[4] = "Real\x12 Name";  // Ctrl+R: the line again
  return script;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

void expect_said_once_each(const std::string& out) {
  EXPECT_EQ(count(out, limit_words), 1u) << out;
  EXPECT_EQ(count(out, key_words), 1u) << out;
  // The limit on a line of its own, the answer not written again; one
  // bell a burst, not one for each of the paste's 45 refused keys (the keys
  // come in one read or a few, each with its bell at most).
  EXPECT_NE(out.find("Group Affiliations: " + std::string(255, 'g') + "\a\r\n" + limit_words + "\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Do You Own A Console Copier? y"), std::string::npos);
  EXPECT_NE(out.find(key_words + "\r\n\r\n"), std::string::npos);
  EXPECT_GE(count(out, "\a"), 1u);
  EXPECT_LE(count(out, "\a"), 3u) << "one bell a burst";
  EXPECT_NE(out.find("Years Experience: 5 years\b \b\b \b\b \b\b \b\b \b\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Real Name: Real\r\nReal Name: Real Name\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

TEST(PlainKeys, OnAPipeEachRefusalIsSaidOnceAndTheLineKeysWork) {
  TempFolder folder;
  Script script = edited_run();
  std::string keys;
  for (const auto& each : script.keys) keys += each + "\r";
  auto run = run_redirected(folder.path(), keys + "x", ms(10000), {"--plain"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(script.answers));
  expect_said_once_each(run.output);
  const std::string last = "Press any key to finish.\r\n";
  EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last) << "the sign-off's last line";
}

TEST(PlainKeys, OnATelnetSocketTheSameAndAHangUpShowsNothingMore) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.emulation = 0;  // the drop file says: no ANSI
  {
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_raw("Enter Your Handle: "));
    Script script = edited_run();
    for (const auto& each : script.keys) board.send(each + "\r");
    ASSERT_TRUE(board.wait_for_raw("Press any key to finish.\r\n"));
    board.send("x");
    ASSERT_EQ(board.wait_exit(), 0);
    EXPECT_EQ(folder.read("ABC.APP"), expected_file(script.answers));
    expect_said_once_each(board.raw());
  }
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_raw("Enter Your Handle: "));
  board.send("zed\rgro");
  ASSERT_TRUE(board.wait_for_raw("Group Affiliations: gro"));
  board.close_sending();
  ASSERT_EQ(board.wait_exit(), 0);
  board.pause(ms(200));
  std::string after = board.raw().substr(board.raw().rfind("Group Affiliations: gro"));
  EXPECT_EQ(after.find("*Break*"), std::string::npos) << "no break was typed: " << after;
  EXPECT_EQ(folder.read("ZED.APP"), expected_file({"zed"}));
}

// The painted form: a caller who closes its side mid-answer is shown no
// *Break*; one who types the break is.
TEST(PlainKeys, ThePaintedFormShowsABreakOnlyWhenOneIsTyped) {
  for (bool typed_break : {false, true}) {
    SCOPED_TRACE(typed_break ? "Ctrl+\\" : "the caller's side closed");
    TempFolder folder;
    TelnetBoard board(folder.path());
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    board.send("zed\rgro");
    ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:gro"));
    if (typed_break) {
      board.send("\x1c");
    } else {
      board.close_sending();
    }
    ASSERT_EQ(board.wait_exit(), 0);
    board.pause(ms(200));
    EXPECT_EQ(board.raw().find("*Break*") != std::string::npos, typed_break) << board.raw();
    EXPECT_EQ(folder.read("ZED.APP"), expected_file({"zed"}));
  }
}

}  // namespace
