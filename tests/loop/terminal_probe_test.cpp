/*
 * Feeds a TerminalProbe made-up cursor reports at made-up times and checks what it then concludes,
 * with no terminal and no waiting. What is already known goes in first, since it decides which
 * questions ask() returns as text; answer() then takes each report by its row and column, and
 * expire() closes what stayed open too long. The probe keeps its state between these calls, so
 * their order is part of what is tested.
 */
#include "loop/terminal_probe.hpp"

#include <gtest/gtest.h>

#include "loop/terminal_questions.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Clock = TerminalProbe::Clock;
const Clock::time_point t0{};

// A report gives the row first, WindowSize the columns first: the answer {40, 100} is the window
// {100, 40}.
struct Answer {
  int row, column;
  ms at;
};

// Questions asked at 0, answers at their times: what the probe found.
TEST(TerminalProbe, FindsTheWindowAndCharacterSetByTheShapeOfEachAnswer) {
  struct Case {
    const char* name;
    WindowSize reported;
    bool fixed;
    std::vector<Answer> answers;
    // Compared whole, so the order of the questions counts as well as their choice.
    std::string asked;
    WindowSize window;
    bool cp437;
    bool answered;  // no question is open any more
    bool repeats = false;
  };
  // With true the repeat question builds on the character that the charset question has just
  // written. A UTF-8 terminal shows it in one column and stands at 2, and 13 repeats bring it to
  // 15; a CP437 terminal shows its two bytes as two characters, stands at 3 and ends at 16.
  const std::string all = questions::window_question() + questions::charset_question() + questions::repeat_question(true);
  const Case cases[] = {
      {"all answered, REP taken", {}, false, {{40, 100, ms(5)}, {1, 2, ms(6)}, {1, 15, ms(6)}}, all, {100, 40}, false,
       true, true},
      {"the other way round, a CP437 terminal", {}, false, {{1, 16, ms(5)}, {1, 3, ms(5)}, {50, 132, ms(6)}}, all,
       {132, 50}, true, true},
      {"nothing answered", {}, false, {}, all, {80, 25}, true, false},
      {"REP's answer alone", {}, false, {{1, 15, ms(5)}}, all, {80, 25}, true, false},
      {"a report of no shape", {}, false, {{0, 80, ms(5)}}, all, {80, 25}, true, false},
      {"an answer after the questions closed", {}, false, {{40, 100, ms(10001)}}, all, {80, 25}, true, true},
      {"a window reported whole is not asked; REP ignored", {90, 30}, false, {{1, 2, ms(5)}, {1, 2, ms(5)}},
       questions::charset_question() + questions::repeat_question(true), {90, 30}, false, true},
      {"a side reported, the other measured; REP shown as text", {0, 50}, false,
       {{50, 132, ms(5)}, {1, 2, ms(6)}, {1, 5, ms(6)}}, all, {132, 50}, false, true},
      {"a CP437 set given: neither it nor REP is asked", {}, true, {{40, 100, ms(5)}, {1, 2, ms(6)}},
       questions::window_question(), {100, 40}, true, true},
  };
  for (const auto& c : cases) {
    TerminalProbe probe;
    probe.assume(Charset::cp437, c.fixed);
    probe.report_window(c.reported);
    // Asked only after the set and the window are given, as a fixed set or a fully reported window
    // takes its question out of the text.
    EXPECT_EQ(probe.ask(true, true, t0), c.asked) << c.name;
    for (const Answer& answer : c.answers) probe.answer(answer.row, answer.column, t0 + answer.at);
    // Checked before expire(), so that the answers alone account for it. A report that comes at
    // 10001 ms settles nothing, yet its time closes the questions.
    EXPECT_EQ(probe.answered(), c.answered) << c.name << ": nothing asked is still open";
    probe.expire(t0 + ms(10001));
    EXPECT_EQ(probe.window(), c.window) << c.name;
    EXPECT_EQ((probe.charset() == Charset::cp437), c.cp437) << c.name;
    EXPECT_EQ(probe.repeats(), c.repeats) << c.name;
  }
}

// REP is asked once, with other questions, never alone; a UTF-8 set given
// still has it asked.
TEST(TerminalProbe, RepeatIsAskedOnceBesideTheOtherQuestions) {
  TerminalProbe probe;
  probe.assume(Charset::utf8, true);
  // REP stays unasked here, which leaves it for the next call that has another question to send.
  EXPECT_EQ(probe.ask(false, true, t0), "") << "nothing else asked: no question of its own";
  EXPECT_EQ(probe.ask(true, true, t0), questions::window_question() + questions::repeat_question(false))
      << "its own character, at the home position";
  EXPECT_FALSE(probe.repeats()) << "not before its answer";
  probe.answer(1, 15, t0 + ms(5));
  EXPECT_TRUE(probe.repeats());
  // The window is asked again although its first question, 20 ms old, has had no answer; REP is
  // not.
  EXPECT_EQ(probe.ask(true, true, t0 + ms(20)), questions::window_question()) << "asked once";
  TerminalProbe declared;
  declared.assume(Charset::cp437, false);
  declared.charset_declared_utf8();
  EXPECT_EQ(declared.ask(true, true, t0), questions::window_question() + questions::repeat_question(false))
      << "a declared set is not asked";
}

// A question is open for ten seconds exactly: an answer a moment before
// that is its answer, one at ten seconds is none.
TEST(TerminalProbe, AQuestionIsOpenForTenSecondsExactly) {
  // Tries 9999 ms and 10000 ms. The cast gives both values one type, which the braced list needs.
  for (auto at : {questions::open_for - ms(1), std::chrono::duration_cast<ms>(questions::open_for)}) {
    TerminalProbe probe;
    probe.ask(true, false, t0);
    bool taken = probe.answer(40, 100, t0 + at);
    EXPECT_EQ(taken, at < questions::open_for) << at.count();
    EXPECT_EQ(probe.window(), taken ? (WindowSize{100, 40}) : (WindowSize{80, 25})) << at.count();
  }
}

// Each question asked is owed one report, open or not: until every one
// has come, what may become a report is no key.
TEST(TerminalProbe, EachQuestionIsOwedOneReportOpenOrNot) {
  TerminalProbe probe;
  EXPECT_FALSE(probe.answers_due());
  probe.ask(true, true, t0);
  EXPECT_TRUE(probe.answers_due());
  probe.answer(40, 100, t0 + ms(50));
  EXPECT_TRUE(probe.answers_due()) << "one of three";
  probe.answer(1, 3, t0 + questions::open_for + ms(5000));
  EXPECT_TRUE(probe.answers_due()) << "two of three";
  probe.answer(1, 16, t0 + questions::open_for + ms(5000));
  EXPECT_FALSE(probe.answers_due()) << "the late ones came too, their questions closed";
  // A fourth report for three questions must not be counted as credit: a count gone to -1 would be
  // back at 0 after the next question, and the last check would fail.
  probe.answer(1, 3, t0 + questions::open_for + ms(6000));
  EXPECT_FALSE(probe.answers_due()) << "a report too many owes nothing";
  probe.ask(true, false, t0 + ms(20000));
  EXPECT_TRUE(probe.answers_due());
}

// The character set from the best source there is, and from that source
// the latest word; a worse source never overrides a better one.
TEST(TerminalProbe, TheBestSourceOfTheCharacterSetHoldsAndItsLatestWord) {
  TerminalProbe probe;
  probe.assume(Charset::cp437, false);
  probe.charset_declared_utf8();
  EXPECT_FALSE((probe.charset() == Charset::cp437)) << "declared over the fallback";
  probe.charset_agreed(Charset::cp437);
  EXPECT_TRUE((probe.charset() == Charset::cp437)) << "agreed over declared";
  probe.charset_agreed(Charset::utf8);
  EXPECT_FALSE((probe.charset() == Charset::cp437)) << "the same source's later word";
  probe.charset_declared_utf8();
  probe.ask(false, true, t0);
  EXPECT_EQ(probe.ask(false, true, t0), "") << "not asked once agreed";
  TerminalProbe given;
  given.assume(Charset::cp437, true);
  // Both later words say UTF-8, so a set given as fixed has to withstand each of them.
  given.charset_agreed(Charset::utf8);
  given.charset_declared_utf8();
  EXPECT_TRUE((given.charset() == Charset::cp437)) << "the sysop's word holds over all";
  TerminalProbe answered;
  answered.assume(Charset::cp437, false);
  answered.ask(false, true, t0);
  answered.answer(1, 2, t0 + ms(5));
  EXPECT_FALSE((answered.charset() == Charset::cp437));
  // The first answer closed the charset question, so it is asked anew. REP's question is still
  // open and column 3 is within its range too, yet the report must go to the character set.
  answered.ask(false, true, t0 + ms(10));
  answered.answer(1, 3, t0 + ms(15));
  EXPECT_TRUE((answered.charset() == Charset::cp437)) << "a later answer of the terminal";
}

}  // namespace
