/*
 * Ends runs in the ways a caller or the system can end them: a break key, signals, a closed
 * terminal, input that runs out and a refused file name. Most tests drive the program on a
 * pseudo-terminal and compare screen rows; the others use redirected files or a piped session and
 * search the output bytes. In each case the exit status is 0 and finished answers stay in the
 * file, while a half-typed one is dropped. A break or a failure on a terminal leads to a final
 * prompt that needs one more key, but a hang-up ends the run without one.
 */
#include <signal.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/socket_session.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;


// Types the first count answers, each ended by CR. It does not check that they were taken, so
// callers wait for the next question afterwards. count must not exceed the number of short
// answers, as the index is unchecked.
void give_answers(PtySession& session, int count) {
  auto answers = short_answers();
  for (int i = 0; i < count; ++i) {
    session.send(answers[i] + "\r");
    // Each answer is on disk once the next question shows; pace the keys a little.
    session.pause(ms(15));
  }
}

TEST(Endings, CtrlBackslashGivesBreakAndTheFinalPromptThenAKeyEndsIt) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  give_answers(session, 2);
  ASSERT_TRUE(session.wait_for_text(18, "Do You Own A Console Copier?"));
  // "ye" has no CR before the break byte, so it shows on the screen but must be missing from the
  // file.
  session.send("ye\x1c");
  ASSERT_TRUE(session.wait_for_text(18, "Do You Own A Console Copier?ye*Break*"));
  ASSERT_TRUE(session.wait_for_text(19, "Hit any key to return to system"));
  EXPECT_TRUE(session.running());
  EXPECT_TRUE(session.screen().cursor_visible());
  // The prompt text is 31 characters long, so a cursor waiting right behind it stands in column
  // 32.
  EXPECT_EQ(session.screen().cursor_column(), 32);
  auto status = session.answer_final_prompt("z");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  termios after{};
  ASSERT_TRUE(session.modes(after));
  // The terminal must get back the modes it had before the run, or the caller's next program would
  // inherit the door's.
  EXPECT_TRUE(same_modes(after, session.initial_modes()));
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp"}));
}

TEST(Endings, SigintAndSigquitStandForCtrlBreak) {
  for (int number : {SIGINT, SIGQUIT}) {
    TempFolder folder;
    PtySession session(folder.path());
    ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
    session.send("abc\rg");
    ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:g"));
    session.signal(number);
    ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:g*Break*")) << number;
    ASSERT_TRUE(session.wait_for_text(17, "Hit any key to return to system"));
    // An empty optional does not equal 0, so this also fails when the run does not exit.
    ASSERT_EQ(session.answer_final_prompt("z"), 0);
    EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
  }
}

TEST(Endings, CtrlBackslashDuringTheSignOffKeepsTheWholeFile) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  // 18 answers fill the whole form, so the break arrives when there is nothing left to lose.
  give_answers(session, 18);
  ASSERT_TRUE(session.wait_for_text(21, sign_off_name()));
  session.send("\x1c");
  // The report may land on any row from 20 to 25, so these rows are joined and both texts are
  // looked for in the same look at the screen.
  ASSERT_TRUE(session.wait_until([&] {
    std::string all;
    for (int row = 20; row <= 25; ++row) all += session.screen().row_text(row);
    return all.find("*Break*") != std::string::npos && all.find("Hit any key to return to system") != std::string::npos;
  }));
  ASSERT_EQ(session.answer_final_prompt("z"), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(short_answers()));
}

TEST(Endings, AHangUpEndsTheRunWithinASecondInEveryWay) {
  struct Way {
    const char* name;
    std::function<void(PtySession&)> hang_up;
  };
  std::vector<Way> ways = {{"closing the terminal", [](PtySession& s) { s.hang_up(); }}};
  // Every signal whose default would end the process ends the run as a hang-up.
  for (int number : {SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                     SIGPWR, SIGSYS, SIGTRAP}) {
    // number is captured by value because the function is called after this loop has ended.
    ways.push_back({strsignal(number), [number](PtySession& s) { s.signal(number); }});
  }
  for (const auto& way : ways) {
    TempFolder folder;
    PtySession session(folder.path());
    ASSERT_TRUE(session.wait_started());
    ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
    give_answers(session, 3);
    ASSERT_TRUE(session.wait_for_text(20, "Years Experience:")) << way.name;
    // Typed without CR: the fourth answer is still open at the hang-up, so the file must end with
    // the third.
    session.send("12");
    session.pause(ms(50));
    auto start = std::chrono::steady_clock::now();
    way.hang_up(session);
    auto status = session.wait_exit(ms(1000));
    ASSERT_TRUE(status.has_value()) << way.name;
    EXPECT_EQ(*status, 0) << way.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, ms(1000)) << way.name;
    EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp", "y"})) << way.name;
    // Converted to a string so that the text is compared and not the pointers. A closed terminal
    // has no modes left to look at.
    if (std::string(way.name) != "closing the terminal") {
      // The terminal is still there: it gets its modes and its reset bytes back.
      EXPECT_EQ(session.handed_back_faults(), "") << way.name;
    }
  }
}

TEST(Endings, KeysFromAFileWithOutputToAFileRunToTheEndByThemselves) {
  TempFolder folder;
  std::string keys;
  for (const auto& text : short_answers("piped")) keys += text + "\r\n";
  // The last key answers the sign-off, which waits for one even when keys come from a file.
  keys += "x";
  auto run = run_redirected(folder.path(), keys);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("PIPED.APP"), expected_file(short_answers("piped")));
  EXPECT_EQ(run.output.find("Hit any key"), std::string::npos);
  EXPECT_NE(run.output.find("PIPED.APP"), std::string::npos);
  EXPECT_EQ(run.output.find("\x1b[6n"), std::string::npos) << "a file answers no question: none is asked";

  // A lone LF ends an answer, as a board's pipe or a script sends it.
  std::string lf_keys;
  for (const auto& text : short_answers("lf")) lf_keys += text + "\n";
  auto lf = run_redirected(folder.path(), lf_keys + "x");
  EXPECT_EQ(lf.status, 0);
  EXPECT_EQ(folder.read("LF.APP"), expected_file(short_answers("lf")));

  // Input that ends early: the run ends as a hang-up, without a word (no
  // break was typed), the prompt or a wait.
  auto early = run_redirected(folder.path(), "short\rgroups\r");
  EXPECT_EQ(early.status, 0);
  // Both answers were ended by CR before the input ran out, so both are kept.
  EXPECT_EQ(folder.read("SHORT.APP"), expected_file({"short", "groups"}));
  EXPECT_EQ(early.output.find("*Break*"), std::string::npos);
  EXPECT_EQ(early.output.find("Hit any key"), std::string::npos);
}

// A board takes the connection back after the run: whatever the run wrote
// last ends its line, so that the board's next line starts on a row of its own.
TEST(Endings, ARunOnPipesHandsTheLineBackAtTheStartOfARow) {
  TempFolder folder;
  SocketSession piped(folder.path(), BBSAPPLY_BINARY, true);
  ASSERT_TRUE(piped.wait_for_prompt());
  piped.send("abc\rgr\x1c");
  // No key follows the break, so the run has to exit without waiting at a final prompt.
  ASSERT_EQ(piped.wait_exit(), 0);
  const std::string& out = piped.output();
  std::size_t report = out.rfind("*Break*");
  ASSERT_NE(report, std::string::npos);
  // "*Break*" is 7 characters long, so the two bytes at report + 7 are the ones right behind it.
  EXPECT_EQ(out.substr(report + 7, 2), "\r\n");
}

TEST(Endings, AFailureIsReportedWithItsPlaceAndTheFinalPrompt) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  // The handle becomes the file's name, and the dot in it makes that name unacceptable.
  session.send("a.b\r");
  ASSERT_TRUE(session.wait_for_text(16, "Bad file name in open_application_file"));
  ASSERT_TRUE(session.wait_for_text(18, "Hit any key to return to system"));
  EXPECT_EQ(session.screen().row_text(17), "");
  // Enter serves as the any key too, and the status is 0 even after a failure.
  ASSERT_EQ(session.answer_final_prompt("\r"), 0);
  EXPECT_FALSE(folder.exists("A.B.APP"));
}

}  // namespace
