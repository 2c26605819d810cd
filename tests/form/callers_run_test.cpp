// A caller's run (door mode, every connection): no handle ends it, and a
// client that turns to sending whole lines goes on in plain text.
#include <gtest/gtest.h>

#include "console/plain_screen.hpp"
#include "form/form_driver.hpp"
#include "support/scripted_run.hpp"
#include "support/screen_text.hpp"

namespace {

using std::chrono::milliseconds;

struct CallersRun : ScriptedRun {
  PlainScreen plain{terminal, Charset::utf8};
  PosixFileMedium door_medium{folder.fd(), true};

  RunReport run_callers() {
    if (auto ended = loop.start(false, false)) return RunReport{*ended, {}, {}, 0};
    FormIo io{board, terminal, screen, loop, door_medium, before_check};
    io.handle_names = ApplicationFile::HandleNames::made_safe;
    return run_form(io, console, &plain);
  }
};

// A handle a DOS name cannot hold names its file safely and is written as
// typed; the closing message names the file as it is.
TEST(CallersRun, AHandleNoFileNameHoldsIsNamedSafelyAndKeptAsTyped) {
  CallersRun run;
  auto answers = short_answers("[FLT]joe");
  run.answer(answers);
  run.terminal.type("x");
  RunReport report = run.run_callers();
  EXPECT_EQ(report.ending, RunEnding::normal);
  EXPECT_EQ(report.file_name, "_FLT_JOE.APP");
  EXPECT_EQ(run.folder.read("_FLT_JOE.APP"), expected_file(answers));
  EXPECT_NE(screen_text(run.console).find("made a file called _FLT_JOE.APP"), std::string::npos);
}

// An empty handle is no handle: said in words, and asked again.
TEST(CallersRun, AnEmptyHandleIsAskedAgain) {
  CallersRun run;
  run.terminal.type_after(milliseconds(50), "\r");
  run.terminal.type_after(milliseconds(50), "\r");
  for (const auto& answer : short_answers()) run.terminal.type_after(milliseconds(50), answer + "\r");
  run.terminal.type_after(milliseconds(50), "x");
  RunReport report = run.run_callers();
  EXPECT_EQ(report.ending, RunEnding::normal);
  EXPECT_EQ(run.folder.read("ABC.APP"), expected_file(short_answers()));
  const std::string& out = run.terminal.output;
  const std::string words = "A handle is needed: type the name you go by, then Enter.";
  std::size_t first = out.find(words);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(words, first + 1), std::string::npos) << "said at each empty one";
  EXPECT_EQ(out.find("Bad file name"), std::string::npos);
}

// A client that stops the program's echo while the fourth group is asked
// gets the rest in plain text, from the fifth group on: the answers so far
// and the rest in the file, nothing painted after the turn.
TEST(CallersRun, AClientThatTurnsToWholeLinesGetsThePlainFormFromTheNextGroup) {
  for (bool echo_lost : {true, false}) {
    SCOPED_TRACE(echo_lost ? "DONT ECHO" : "SGA refused");
    CallersRun run;
    auto answers = short_answers();
    for (int i = 0; i < 3; ++i) run.terminal.type(answers[i] + "\r");
    run.terminal.set_echo_after(milliseconds(10), !echo_lost, echo_lost);
    for (std::size_t i = 3; i < answers.size(); ++i) run.terminal.type_after(milliseconds(10), answers[i] + "\r");
    run.terminal.type_after(milliseconds(10), echo_lost ? "\r" : "x");
    RunReport report = run.run_callers();
    EXPECT_EQ(report.ending, RunEnding::normal) << report.detail;
    EXPECT_EQ(run.folder.read("ABC.APP"), expected_file(answers));
    const std::string& out = run.terminal.output;
    // The terminal's modes given back, then plain text only.
    const std::string given_back = "\x1b[0 q\x1b[?25h\r\n";
    std::size_t turn = out.find(given_back);
    ASSERT_NE(turn, std::string::npos) << testing::PrintToString(out);
    std::string after = out.substr(turn + given_back.size());
    EXPECT_EQ(after.find('\x1b'), std::string::npos) << "plain from the turn on";
    EXPECT_EQ(after.find("\r\nReal Name: "), 0u) << "from the next group on";
    EXPECT_NE(after.find(echo_lost ? "Press Enter to finish." : "Press any key to finish."), std::string::npos);
    bool echoed = after.find(answers[5]) != std::string::npos;
    EXPECT_EQ(echoed, !echo_lost) << "a client that shows its own line is not echoed";
    EXPECT_EQ(screen_text(run.console).find("Real Name"), std::string::npos) << "nothing painted after it";
  }
}

// Where the client does without suppressed go-aheads from the start, the
// painted form tells it its turn after each prompt.
TEST(CallersRun, APaintedPromptIsFollowedByAGoAheadWhereTheClientWantsThem) {
  CallersRun run;
  run.terminal.set_echo_after(milliseconds(0), true, false);
  for (const auto& answer : short_answers()) run.terminal.type_after(milliseconds(50), answer + "\r");
  run.terminal.type_after(milliseconds(50), "x");
  run.loop.start(false, false);
  FormIo io{run.board, run.terminal, run.screen, run.loop, run.door_medium};
  run_form(io, run.console, nullptr);
  EXPECT_GE(run.terminal.go_aheads.size(), 18u);
}

}  // namespace
