// The plain form end to end: on pipes, on a terminal whose TERM is dumb,
// and behind a stand-in board for each drop file that says the caller has
// no ANSI. Nothing the caller gets is an escape sequence.
#include <gtest/gtest.h>

#include <map>

#include "form/plain_form.hpp"
#include "support/drop_file_text.hpp"
#include "support/board_look.hpp"
#include "support/private_log.hpp"
#include "support/pty_session.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/socket_session.hpp"
#include "support/telnet_board.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The answers typed with a correction in the handle and one in the groups,
// and what the file then holds.
const std::vector<std::string> answers = short_answers();
std::vector<std::string> keys_with_corrections() {
  std::vector<std::string> keys = answers;
  keys[0] = "abx\bc";       // Backspace (08)
  keys[1] = "gx\x7fr\x15grp";  // Backspace (7F), then Ctrl+U and all of it again
  return keys;
}

// Each label follows the one before it, every one of the ten in order.
void expect_questions_in_order(const std::string& output) {
  std::size_t at = 0;
  for (const Question& group : built_in_board().questions.groups) {
    std::string label = plain_words(painted_label(group, built_in_board().short_name));
    std::size_t found = output.find(label, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << label;
    at = found + label.size();
  }
}

// The sign-off's name line as a CP437 caller gets it.
std::string cp437_sign_off_name() {
  std::string line = built_in_board().sign_off_name_line;
  return line.substr(line.find_first_not_of(' '), line.find_last_not_of(' ') + 1 - line.find_first_not_of(' '));
}

TEST(PlainForm, OnPipesWithPlain) {
  TempFolder folder;
  SocketSession piped(folder.path(), BBSAPPLY_BINARY, true, {"--plain"});
  ASSERT_TRUE(piped.wait_for_output("Enter Your Handle: "));
  for (const auto& text : keys_with_corrections()) piped.send(text + "\r");
  ASSERT_TRUE(piped.wait_for_output(sign_off_name()));
  piped.send("x");
  ASSERT_EQ(piped.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  const std::string& out = piped.output();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  expect_questions_in_order(out);
  EXPECT_NE(out.find(plain_title(built_in_board())), std::string::npos);
  EXPECT_NE(out.find("Enter Your Handle: abx\b \bc\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Ok, I have now made a file called ABC.APP"), std::string::npos);
  // Handed back at the start of a line.
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

// A local terminal whose TERM is dumb gets the plain form, and its modes
// back as they were; Ctrl+C in an answer leaves it at the final prompt.
TEST(PlainForm, OnATerminalWhoseTermIsDumb) {
  for (bool breaks : {false, true}) {
    SCOPED_TRACE(breaks ? "Ctrl+C in the third answer" : "the whole form");
    TempFolder folder;
    PtySession session(folder.path(), 25, {}, BBSAPPLY_BINARY, {}, {"TERM=dumb"});
    ASSERT_TRUE(session.wait_until([&] { return session.output().find("Handle: ") != std::string::npos; }));
    auto keys = keys_with_corrections();
    std::size_t typed = breaks ? 2 : keys.size();
    for (std::size_t i = 0; i < typed; ++i) session.send(keys[i] + "\r");
    std::optional<int> status;
    if (breaks) {
      ASSERT_TRUE(session.wait_until([&] { return session.output().find("Copier? ") != std::string::npos; }));
      session.send("ye\x03");
      ASSERT_TRUE(session.wait_until([&] {
        return session.output().find("Copier? ye*Break*\r\nHit any key to return to system") != std::string::npos;
      }));
      status = session.answer_final_prompt();
    } else {
      ASSERT_TRUE(session.wait_until([&] { return session.output().find(sign_off_name()) != std::string::npos; }));
      session.send("x");
      status = session.wait_exit();
    }
    ASSERT_EQ(status, 0);
    std::vector<std::string> on_disk(answers.begin(), answers.begin() + static_cast<long>(typed));
    EXPECT_EQ(folder.read("ABC.APP"), expected_file(on_disk));
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
    if (!breaks) {
      expect_questions_in_order(session.output());
      // Read through a terminal, the lines stand as written.
      EXPECT_NE(screen_text(session.screen()).find("Pursuade Me!\n1) m1\n"), std::string::npos)
          << screen_text(session.screen());
    }
    termios after{};
    ASSERT_TRUE(session.modes(after));
    EXPECT_TRUE(same_modes(after, session.initial_modes()));
  }
}

// Behind a stand-in board, each drop file that says the caller has no
// ANSI: the whole form in CP437 plain text, the file, and the log line
// saying the run was plain; Ctrl+\ ends one of them.
TEST(PlainForm, BehindABoardWithEachDropFileWithoutAnsi) {
  SKIP_WITHOUT(private_namespace_missing());
  struct Case {
    const char* name;
    std::string text;  // empty: the board's own DOOR32.SYS, emulation 0
    bool breaks;
  };
  const Case cases[] = {
      {"door32.sys", "", false},
      {"door.sys", drop_file_lines(31, {{1, "COM1:"}, {4, "2"}, {18, "3600"}, {19, "60"}, {20, "NG"}}), false},
      {"DORINFO1.DEF", drop_file_lines(13, {{10, "0"}, {12, "45"}}), false},
      {"chain.txt", drop_file_lines(31, {{14, "0"}, {16, "3600"}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    PrivateLog log(folder.path());
    TelnetBoard::Options options;
    options.utf8 = false;
    options.before_exec = log.in_child();
    if (c.text.empty()) {
      options.emulation = 0;
    } else {
      options.drop_name = c.name;
      options.drop_text = c.text;
    }
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_raw("Enter Your Handle: "));
    auto keys = keys_with_corrections();
    std::size_t typed = c.breaks ? 3 : keys.size();
    for (std::size_t i = 0; i < typed; ++i) board.send(keys[i] + "\r");
    if (c.breaks) {
      ASSERT_TRUE(board.wait_for_raw("Years Experience: "));
      board.send("\x1c");
      ASSERT_TRUE(board.wait_for_raw("*Break*"));
    } else {
      ASSERT_TRUE(board.wait_for_raw(cp437_sign_off_name()));
      board.send("x");
    }
    ASSERT_EQ(board.wait_exit(), 0);
    std::vector<std::string> on_disk(answers.begin(), answers.begin() + static_cast<long>(typed));
    EXPECT_EQ(folder.read("ABC.APP"), expected_file(on_disk));
    EXPECT_EQ(board.raw().find('\x1b'), std::string::npos);
    if (!c.breaks) expect_questions_in_order(board.raw());
    auto line = log.next();
    ASSERT_TRUE(line.has_value());
    std::string ending = c.breaks ? "break, 3 answers" : "completed, 18 answers";
    EXPECT_NE(line->find("): ABC.APP: " + ending + " in the file (plain, cp437, 80x25"), std::string::npos)
        << *line;
  }
}

}  // namespace
