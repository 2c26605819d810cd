#include "loop/terminal_questions.hpp"

#include <gtest/gtest.h>

#include "loop/run_loop.hpp"
#include "support/fake_terminal.hpp"
#include "support/told_display.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The start on a scripted terminal; what the terminal "answers" is typed
// after the given delay, as a reply crossing the line.
struct Start {
  FakeTerminal terminal;
  ToldDisplay display{&terminal};
  RunLoop loop{terminal, display};

  std::string keys_left() {
    std::string keys;
    for (std::string key; !(key = loop.poll_key()).empty();) keys += key;
    return keys;
  }
};

const std::string the_questions = "\x1b[999;999H\x1b[6n\x1b[H\xc3\xa9\x1b[6n\x1b[13b\x1b[6n";

TEST(TerminalQuestions, AllGoOutInOneWriteAndEachAnswerIsTakenByItsShapeNotItsPlace) {
  struct Case {
    const char* name;
    std::string answer;
    WindowSize window;
    bool cp437;  // the fallback is CP437
  };
  const Case cases[] = {
      {"a UTF-8 terminal of 80 x 25", "\x1b[25;80R\x1b[1;2R", {80, 25}, false},
      {"a CP437 terminal of 132 x 50", "\x1b[50;132R\x1b[1;3R", {132, 50}, true},
      {"the answers the other way round", "\x1b[1;2R\x1b[50;100R", {100, 50}, false},
      {"no answer at all", "", {80, 25}, true},
      {"nonsense: a zero size and a cursor that moved rows", "\x1b[0;80R\x1b[2;2R", {2, 2}, true},
      {"nonsense: a huge size and a cursor four columns on", "\x1b[99999;99999R\x1b[1;5R", {80, 25}, true},
      // Reports the decoder takes as no answer, then the character set's:
      // it is never read as a window of 2 x 1.
      {"a private report first", "\x1b[?40;100R\x1b[1;2R", {80, 25}, false},
      {"fifty parameters first", "\x1b[" + std::string(49 * 2, ';').replace(0, 1, "1") + "R\x1b[1;2R", {80, 25},
       false},
      {"thirty leading zeros first", "\x1b[" + std::string(30, '0') + "25;80R\x1b[1;2R", {80, 25}, false},
      {"a hundred thousand digits first", "\x1b[" + std::string(100000, '7') + ";1R\x1b[1;2R", {80, 25}, false},
      {"the character set's answer alone", "\x1b[1;2R", {80, 25}, false},
  };
  for (const auto& c : cases) {
    Start start;
    start.loop.assume_charset(Charset::cp437, false);
    start.terminal.type_after(ms(30), c.answer);
    ASSERT_FALSE(start.loop.start(true, true).has_value()) << c.name;
    EXPECT_EQ(start.terminal.writes(), 1) << c.name;
    EXPECT_EQ(start.terminal.output, the_questions) << c.name;
    EXPECT_EQ(start.loop.caller().window, c.window) << c.name;
    EXPECT_EQ(start.loop.caller().charset == Charset::cp437, c.cp437) << c.name;
    EXPECT_EQ(start.keys_left(), "") << c.name << ": no answer is a key";
  }
}

TEST(TerminalQuestions, KeysTypedAroundTheAnswersKeepTheirOrderAndTheAnswersAreNoKeys) {
  Start start;
  start.terminal.type("ab");
  start.terminal.type_after(ms(20), "\x1b[25;80R" "c");
  start.terminal.type_after(ms(20), "\x1b[1;2R" "d");
  ASSERT_FALSE(start.loop.start(true, true).has_value());
  EXPECT_EQ(start.loop.caller().window, (WindowSize{80, 25}));
  EXPECT_FALSE(start.loop.caller().charset == Charset::cp437);
  EXPECT_EQ(start.keys_left(), "abcd");
}

// The wait follows the line: a silent caller on a local line or a quick
// network is asked and waited for a moment, a far one a few of its round
// trips, nobody more than a second; an answer that comes later still takes
// effect, and never becomes a key.
TEST(TerminalQuestions, TheWaitFollowsTheRoundTripAndALateAnswerStillTakesEffect) {
  struct Case {
    std::optional<ms> round_trip;
    ms most;
  } const cases[] = {{std::nullopt, ms(250)}, {ms(1), ms(250)}, {ms(150), ms(700)}, {ms(2000), ms(1050)}};
  for (const auto& c : cases) {
    Start start;
    if (c.round_trip) start.terminal.set_round_trip(*c.round_trip);
    start.loop.assume_charset(Charset::cp437, false);
    start.terminal.type_after(ms(3000), "\x1b[40;100R\x1b[1;2R");
    start.terminal.type_after(ms(100), "\x1b[1;15Rx");  // REP's answer, later still
    ASSERT_FALSE(start.loop.start(true, true).has_value());
    EXPECT_LT(start.terminal.elapsed(), c.most) << "round trip " << c.round_trip.value_or(ms(0)).count();
    EXPECT_TRUE(start.loop.caller().charset == Charset::cp437) << "no answer yet: the fallback";
    start.loop.pause_seconds(5);
    EXPECT_EQ(start.loop.caller().window, (WindowSize{100, 40})) << "the late answer measured the window";
    EXPECT_FALSE(start.loop.caller().charset == Charset::cp437) << "and told the character set";
    EXPECT_EQ(start.display.windows.back(), (WindowSize{100, 40}));
    EXPECT_EQ(start.display.charsets.back(), false);
    EXPECT_TRUE(start.display.repeats) << "REP, once its answer came";
    EXPECT_EQ(start.keys_left(), "x");
  }
}

// A set assumed is the display's and the input's at once, before anything
// is asked.
TEST(TerminalQuestions, AnAssumedSetIsTheDisplaysAtOnce) {
  Start start;
  start.loop.assume_charset(Charset::cp437, false);
  ASSERT_FALSE(start.display.charsets.empty());
  EXPECT_TRUE(start.display.charsets.back());
  start.loop.assume_charset(Charset::utf8, true);
  EXPECT_FALSE(start.display.charsets.back());
}

// REP's answer by its shape: row 1, from column 2 to the last its marks
// reach; REP taken only at column 15.
TEST(TerminalQuestions, RepeatsAnswerIsRowOneWithinItsMarks) {
  struct Case {
    int row, column;
    std::optional<bool> repeats;
  } const cases[] = {{1, 15, true},  {1, 2, false},  {1, 5, false},         {1, 16, false},
                     {1, 17, std::nullopt}, {1, 1, std::nullopt}, {1, 0, std::nullopt}, {2, 15, std::nullopt}, {25, 80, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(questions::repeat_answer(c.row, c.column), c.repeats) << c.row << ";" << c.column;
}

// A client that has said nothing at all while the start waited for its
// terminal type (a raw socket) is asked and waited for a shorter moment, so
// that its first question comes within 0.3 s; one that speaks meanwhile is
// waited for as any other.
TEST(TerminalQuestions, AClientThatSaidNothingIsWaitedForAShorterMoment) {
  struct Case {
    const char* name;
    ms silent_until;
    ms started_by;
  } const cases[] = {
      {"silent throughout", ms(60000), ms(280)},
      {"speaks after the questions", ms(230), ms(400)},
      {"answered the opening", ms(0), ms(400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start start;
    start.terminal.negotiate_until(ms(60000));
    start.terminal.stay_silent_until(c.silent_until);
    start.terminal.tell_types_after(ms(60000), {}, false);
    ASSERT_FALSE(start.loop.start(true, true).has_value());
    ASSERT_FALSE(start.terminal.write_times.empty());
    EXPECT_NEAR(static_cast<double>(start.terminal.write_times.front().count()), 200.0, 2.0)
        << "the questions, after the moment for the type";
    EXPECT_NEAR(static_cast<double>(start.terminal.elapsed().count()), static_cast<double>(c.started_by.count()), 2.0);
  }
}

// The start waits for what the connection asked at its start (a telnet
// client's answers, its window report) as it waits for its own questions'
// answers; a caller who types is there, and is not kept waiting for them.
TEST(TerminalQuestions, TheStartWaitsForTheConnectionsAnswersUntilTheCallerTypes) {
  Start negotiating;
  negotiating.terminal.set_round_trip(ms(100));
  negotiating.terminal.negotiate_until(ms(150));
  negotiating.terminal.resize_after(ms(150), {100, 30});
  ASSERT_FALSE(negotiating.loop.start(false, false).has_value());
  EXPECT_GE(negotiating.terminal.elapsed(), ms(150));
  EXPECT_EQ(negotiating.loop.caller().window, (WindowSize{100, 30})) << "the first screen has the reported window";
  Start typing;
  typing.terminal.set_round_trip(ms(200));
  typing.terminal.negotiate_until(ms(60000));
  typing.terminal.type_after(ms(50), "a");
  ASSERT_FALSE(typing.loop.start(false, false).has_value());
  EXPECT_LT(typing.terminal.elapsed(), ms(100)) << "the caller typed: the form starts";
  EXPECT_EQ(typing.keys_left(), "a");
}

// RFC 1073: a side of 0 in a window report is one the client does not
// know; it is measured as for a client without reports.
TEST(TerminalQuestions, AReportedSideOfZeroIsFoundAsForAClientWithoutReports) {
  Start start;
  start.terminal.resize_after(ms(5), {0, 50});
  start.terminal.type_after(ms(10), "\x1b[50;132R");
  ASSERT_FALSE(start.loop.start(true, false).has_value());
  EXPECT_EQ(start.loop.caller().window, (WindowSize{132, 50}));
  Start unanswered;
  unanswered.terminal.resize_after(ms(5), {0, 50});
  ASSERT_FALSE(unanswered.loop.start(true, false).has_value());
  EXPECT_EQ(unanswered.loop.caller().window, (WindowSize{80, 50}));
}

// A caller whose client sends no window reports, told that the window is
// too small, is measured again at any key: one who enlarged it goes on.
TEST(TerminalQuestions, AKeyMeasuresAWindowTooSmallAgain) {
  Start start;
  start.terminal.type_after(ms(10), "\x1b[20;60R");
  ASSERT_FALSE(start.loop.start(true, false).has_value());
  EXPECT_TRUE(start.display.held());
  std::size_t asked = start.terminal.output.size();
  start.terminal.type_after(ms(500), " ");
  start.terminal.type_after(ms(20), "\x1b[25;80R");
  EXPECT_FALSE(start.loop.wait_while_held().has_value());
  EXPECT_EQ(start.terminal.output.substr(asked), "\x1b[999;999H\x1b[6n");
  EXPECT_EQ(start.loop.caller().window, (WindowSize{80, 25}));
  EXPECT_EQ(start.keys_left(), " ") << "the key that measured is kept for the form, as every key typed meanwhile";
}

TEST(TerminalQuestions, NothingIsAskedWhenNothingIsWantedOrTheWindowIsReported) {
  Start start;
  ASSERT_FALSE(start.loop.start(false, false).has_value());
  EXPECT_EQ(start.terminal.output, "");
  Start reported;
  reported.terminal.set_window({100, 40});
  ASSERT_FALSE(reported.loop.start(true, false).has_value());
  EXPECT_EQ(reported.terminal.output, "");
  EXPECT_EQ(reported.loop.caller().window, (WindowSize{100, 40}));
}

}  // namespace
