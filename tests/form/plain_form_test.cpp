#include "form/plain_form.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "file/posix_file_medium.hpp"
#include "form/closing_message.hpp"
#include "support/fake_terminal.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_folder.hpp"

namespace {

using std::chrono::milliseconds;

// A scripted terminal without ANSI, the plain screen and the run's loop on
// it, and a folder for the application file.
struct PlainRun {
  FakeTerminal terminal;
  PlainScreen screen{terminal, Charset::utf8};
  RunLimits limits;
  RunLoop loop{terminal, screen, limits};
  TempFolder folder;
  PosixFileMedium medium{folder.fd()};
  Board board = built_in_board();

  explicit PlainRun(RunLimits run_limits = {}) : limits(run_limits) {}

  RunReport run() {
    if (auto ended = loop.start(false, false)) return RunReport{*ended, {}, {}, 0};
    FormIo io{board, terminal, screen, loop, medium};
    return run_plain_form(io, screen);
  }
};

// Each text follows the one before it in `output`.
void expect_in_order(const std::string& output, const std::vector<std::string>& texts) {
  std::size_t at = 0;
  for (const auto& text : texts) {
    std::size_t found = output.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << text << "\"";
    at = found + text.size();
  }
}

TEST(PlainForm, AWholeRunAsksEveryQuestionInOrderWithNoEscapeSequence) {
  PlainRun run;
  run.board.short_name = "ZQ";  // the texts are the board's
  auto answers = short_answers();
  for (const auto& text : answers) run.terminal.type(text + "\r");
  run.terminal.type("k");
  RunReport report = run.run();
  EXPECT_EQ(report.ending, RunEnding::normal);
  EXPECT_EQ(report.answers_on_disk, 18u);
  EXPECT_EQ(run.folder.read("ABC.APP"), expected_file(answers));

  const std::string& out = run.terminal.output;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  std::vector<std::string> in_order{plain_title(run.board) + "\r\n"};
  std::size_t answer = 0;
  for (const Question& group : run.board.questions.groups) {
    std::string label = plain_words(painted_label(group, run.board.short_name));
    in_order.push_back(label);
    for (const auto& prompt : group.prompts) in_order.push_back(prompt + answers[answer++] + "\r\n");
  }
  for (const PaintedText& line : closing_message("ABC.APP", run.board))
    in_order.push_back(plain_words(line) + "\r\n");
  in_order.push_back("Z\xc3\xbcl V\xc3\xaarn");  // the sign-off's name line, in UTF-8
  expect_in_order(out, in_order);
  // Word for word: a blank line before each group but the first, a label
  // the answer follows on its line then a blank, the sign-off's name line
  // ended as every line is.
  EXPECT_EQ(out,
            "Application to join ZQ\r\n"
            "Each answer ends with Enter. Ctrl+R shows the line again; Ctrl+\\ leaves.\r\n\r\n"
            "Enter Your Handle: abc\r\n\r\n"
            "Group Affiliations: grp\r\n\r\n"
            "Do You Own A Console Copier? y\r\n\r\n"
            "Years Experience: 5\r\n\r\n"
            "Real Name: Real Name\r\n\r\n"
            "Phone Number (If Applying As Distro. Site, Enter Board Number)\r\n555-0100\r\n\r\n"
            "Name Some References\r\n1) r1\r\n2) r2\r\n3) r3\r\n\r\n"
            "Newest Warez:\r\n1) w1\r\n2) w2\r\n3) w3\r\n\r\n"
            "What Would You Contribute To ZQ?\r\n1) c1\r\n2) c2\r\n3) c3\r\n\r\n"
            "Pursuade Me!\r\n1) m1\r\n2) m2\r\n3) m3\r\n\r\n"
            "Ok, I have now made a file called ABC.APP...  You must U/L this file to\r\n"
            "Quillmoor 555-0142 AS A PRIVATE FILE TO THE SYSOP!  After you\r\n"
            "have uploaded the application, call back in 24 hours to see if you have been\r\n"
            "accepted...\r\n\r\n"
            "   Z\xc3\xbcl V\xc3\xaarn  \r\n"
            "Press any key to finish.\r\n");
  EXPECT_NE(out.find("What Would You Contribute To ZQ?\r\n"), std::string::npos);
  EXPECT_NE(out.find("Enter Your Handle: abc\r\n"), std::string::npos);
  EXPECT_EQ(out.find("Z\xc3\xbcl"), out.rfind("Z\xc3\xbcl")) << "the name line once";
  // The caller's turn is told after the sign-off's last line (the keys
  // typed ahead answered every prompt before it was sent).
  ASSERT_FALSE(run.terminal.go_aheads.empty());
  EXPECT_EQ(run.terminal.go_aheads.back(), out.size()) << "a Go Ahead after the last line";
  // Every line ends CR LF: no bare LF, no bare CR.
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n') {
      ASSERT_TRUE(i > 0 && out[i - 1] == '\r') << i;
    }
    if (out[i] == '\r') {
      ASSERT_TRUE(i + 1 < out.size() && out[i + 1] == '\n') << i;
    }
  }
}

// The plain sign-off waits for any key, and says so where it is checked.
TEST(PlainForm, TheSignOffsWaitIsAStepOfItsOwn) {
  PlainRun run;
  std::vector<Step> steps;
  for (const auto& text : short_answers()) run.terminal.type(text + "\r");
  run.terminal.type("k");
  ASSERT_FALSE(run.loop.start(false, false).has_value());
  FormIo io{run.board, run.terminal, run.screen, run.loop, run.medium,
            [&](Step next, int) { steps.push_back(next); }};
  EXPECT_EQ(run_plain_form(io, run.screen).ending, RunEnding::normal);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[steps.size() - 2], Step::wait_key);
  EXPECT_EQ(steps.back(), Step::end_run);
  EXPECT_EQ(step_name(Step::wait_key), "wait_key");
}

// The same keys make the same file in the plain form as in the painted one.
TEST(PlainForm, TheFileIsThePaintedFormsForTheSameKeys) {
  std::vector<std::string> keys = short_answers();
  keys[0] = "abx\bc";
  keys[1] = "g\tq\x7f" "p";
  keys[2] = std::string(300, 'y');
  keys[4] = "Ren\xc3\xa9\x1a";
  keys[7] = "\x1b[Aw1";
  ScriptedRun painted;
  PlainRun plain;
  for (const auto& text : keys) {
    painted.terminal.type(text + "\r");
    plain.terminal.type(text + "\r");
  }
  painted.terminal.type_after(milliseconds(300), "k");
  plain.terminal.type("k");
  ASSERT_EQ(painted.run().ending, RunEnding::normal);
  ASSERT_EQ(plain.run().ending, RunEnding::normal);
  std::string file = plain.folder.read("ABC.APP");
  EXPECT_EQ(file, painted.folder.read("ABC.APP"));
  EXPECT_NE(file.find("Groups: g       p\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Real Name: Ren\x82\r\n"), std::string::npos) << file;
}

// The eighteen short answers, each ended by Enter.
std::string every_answer() {
  std::string keys;
  for (const auto& text : short_answers()) keys += text + "\r";
  return keys;
}

// Every way a run ends: the answers entered are on disk, and the caller is
// told what a painted run tells.
TEST(PlainForm, EveryEndingKeepsTheAnswersAndSaysWhatThePaintedFormSays) {
  struct Case {
    const char* name;
    std::string typed;
    std::string typed_later;
    bool end_input;
    std::optional<RunLimits::Duration> time_left;
    RunEnding ending;
    std::size_t on_disk;
    std::string tail;
  } const cases[] = {
      {"Ctrl+C in an answer", "abc\rgr\x03", "", false, {}, RunEnding::break_key, 1,
       "Group Affiliations: gr*Break*\r\nHit any key to return to system\r\n"},
      {"Ctrl+\\ between keys", "abc\rgrp\r", "\x1c", false, {}, RunEnding::break_key, 2,
       "Console Copier? *Break*\r\nHit any key to return to system\r\n"},
      // A hang-up is told to nobody: nothing follows the last question.
      {"the input ends", "abc\r", "", true, {}, RunEnding::hang_up, 1, "abc\r\n\r\nGroup Affiliations: "},
      {"Ctrl+\\ just after the key that ends the sign-off", every_answer(), "x\x1c", false, {},
       RunEnding::break_key, 18, "finish.\r\n*Break*\r\nHit any key to return to system\r\n"},
      {"the time is up", "abc\r", "", false, std::chrono::seconds(2), RunEnding::time_limit, 1,
       "\r\nYour time is up. Your answers so far are in ABC.APP.\r\n"},
  };
  for (const auto& c : cases) {
    RunLimits limits;
    limits.time_left = c.time_left;
    PlainRun run(limits);
    run.terminal.type(c.typed);
    if (!c.typed_later.empty()) run.terminal.type_after(milliseconds(200), c.typed_later);
    if (c.end_input) {
      run.terminal.end_input();
    } else {
      run.terminal.type_after(milliseconds(500), "k");  // answers the final prompt
    }
    if (c.time_left) run.terminal.type_after(milliseconds(5000), "");
    RunReport report = run.run();
    EXPECT_EQ(report.ending, c.ending) << c.name;
    EXPECT_EQ(report.answers_on_disk, c.on_disk) << c.name;
    const std::string& out = run.terminal.output;
    ASSERT_GE(out.size(), c.tail.size()) << c.name;
    EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << c.name;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.name;
  }
}

// The end of the input at the sign-off ends the run there, as a hang-up,
// with every answer on disk.
TEST(PlainForm, TheEndOfTheInputEndsTheSignOff) {
  PlainRun run;
  auto answers = short_answers();
  for (const auto& text : answers) run.terminal.type(text + "\r");
  run.terminal.end_input();
  RunReport report = run.run();
  EXPECT_EQ(report.ending, RunEnding::hang_up);
  EXPECT_EQ(run.folder.read("ABC.APP"), expected_file(answers));
}

}  // namespace
