#include "loop/deadlines.hpp"

#include <gtest/gtest.h>

#include "console/screen.hpp"
#include "keyboard/line_input.hpp"
#include "loop/limit_warning.hpp"
#include "loop/run_loop.hpp"
#include "support/fake_terminal.hpp"

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using Clock = Deadlines::Clock;

// The warning a minute before each limit, halfway through one of a minute
// or less: once, and for the idle limit again after each key.
TEST(Deadlines, WarnAMinuteBeforeEachLimitOrHalfwayThroughAShortOne) {
  const Clock::time_point start{};
  struct Case {
    const char* name;
    RunLimits limits;
    // Both count from the start: five minutes are 300 s, less 60 gives 240, while a limit of 60 s
    // warns at its half, 30.
    seconds quiet_until, warned_at;  // no warning before the first, one at the second
    RunEnding limit;
  } const cases[] = {
      {"time left of five minutes", RunLimits{minutes(5), std::nullopt}, seconds(239), seconds(240),
       RunEnding::time_limit},
      {"an idle limit of five minutes", RunLimits{std::nullopt, minutes(5)}, seconds(239), seconds(240),
       RunEnding::idle_limit},
      {"the earlier of the two", RunLimits{minutes(3), minutes(5)}, seconds(119), seconds(120), RunEnding::time_limit},
      {"a minute left", RunLimits{minutes(1), std::nullopt}, seconds(29), seconds(30), RunEnding::time_limit},
      {"an idle limit of a minute", RunLimits{std::nullopt, minutes(1)}, seconds(29), seconds(30),
       RunEnding::idle_limit},
  };
  for (const auto& c : cases) {
    Deadlines deadlines(c.limits, start);
    EXPECT_FALSE(deadlines.take_warning(start + c.quiet_until)) << c.name;
    // The warning is one second away, so a longer wait would sleep past it; the bound leaves a
    // millisecond to spare.
    EXPECT_LE(deadlines.until_next(start + c.quiet_until), milliseconds(1001)) << c.name << ": the wait wakes for it";
    auto warning = deadlines.take_warning(start + c.warned_at);
    ASSERT_TRUE(warning) << c.name;
    EXPECT_EQ(warning->limit, c.limit) << c.name;
    // Taking a warning uses it up, so asking again a second later gives nothing.
    EXPECT_FALSE(deadlines.take_warning(start + c.warned_at + seconds(1))) << c.name << ": once";
  }
  Deadlines idle(RunLimits{std::nullopt, minutes(5)}, start);
  EXPECT_TRUE(idle.take_warning(start + minutes(4)));
  // The key at 4:30 moves the idle limit to 9:30 and its warning to 8:30, so 8:00 is still quiet.
  idle.key_pressed(start + minutes(4) + seconds(30));
  EXPECT_FALSE(idle.take_warning(start + minutes(8)));
  EXPECT_TRUE(idle.take_warning(start + minutes(8) + seconds(30))) << "again, a minute before the new idle limit";
}

TEST(Deadlines, TheWarningSaysHowLongIsLeftAndThatNothingIsLost) {
  const Clock::time_point now{};
  struct Case {
    Deadlines::Warning warning;
    std::string starts, ends;
  } const cases[] = {
      {{RunEnding::time_limit, now + minutes(1)}, "Your time ends in 1 minute", "; your answers so far are kept."},
      {{RunEnding::time_limit, now + seconds(30)}, "Your time ends in 30 seconds", "; your answers so far are kept."},
      {{RunEnding::time_limit, now + seconds(90)}, "Your time ends in 2 minutes", "; your answers so far are kept."},
      // The wake-up comes a moment late: what is left is rounded, not cut.
      {{RunEnding::time_limit, now + std::chrono::milliseconds(59990)}, "Your time ends in 1 minute;", " kept."},
      {{RunEnding::time_limit, now + std::chrono::milliseconds(29600)}, "Your time ends in 30 seconds;", " kept."},
      // Half a second rounds up, less does not; a minute is said from 60
      // seconds on, to the nearest minute.
      {{RunEnding::time_limit, now + std::chrono::milliseconds(29500)}, "Your time ends in 30 seconds;", " kept."},
      {{RunEnding::time_limit, now + std::chrono::milliseconds(29499)}, "Your time ends in 29 seconds;", " kept."},
      {{RunEnding::time_limit, now + seconds(59)}, "Your time ends in 59 seconds;", " kept."},
      {{RunEnding::time_limit, now + seconds(89)}, "Your time ends in 1 minute;", " kept."},
      {{RunEnding::time_limit, now + seconds(150)}, "Your time ends in 3 minutes;", " kept."},
      {{RunEnding::time_limit, now + seconds(1)}, "Your time ends in 1 second;", " kept."},
      {{RunEnding::time_limit, now + seconds(2)}, "Your time ends in 2 seconds;", " kept."},
      {{RunEnding::time_limit, now}, "Your time ends in 0 seconds;", " kept."},
      {{RunEnding::idle_limit, now + minutes(1)}, "Without a key, the form ends in 1 minute",
       "; your answers so far are kept."},
  };
  for (const auto& c : cases) {
    std::string text = limit_warning_text(c.warning, now);
    EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - c.ends.size()), c.ends) << text;
    EXPECT_LE(text.size(), 80u) << text;
  }
}

// The caller is told in words on the row below the band, which no answer
// covers, with the bell; a key clears the idle limit's words.
TEST(Deadlines, TheWordsStandOnTheBottomRowUntilTheyNoLongerHold) {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen(console, terminal, TerminalDialect{});
  RunLoop loop(terminal, screen, RunLimits{minutes(10), minutes(1)});
  ASSERT_FALSE(loop.start(false, false).has_value());
  console.clear_viewport();
  console.set_viewport(14, 24);
  terminal.type_after(seconds(20), "a");
  terminal.type_after(milliseconds(100), "\r");
  EXPECT_EQ(read_line(console, loop, ""), "a");
  EXPECT_EQ(terminal.output.find("Without a key, the form ends in "), std::string::npos) << "not before 30 s";
  terminal.type_after(seconds(35), "b");
  terminal.type_after(milliseconds(10), "\r");
  // The words were on row 25 at the 30th second, then gone with the key.
  EXPECT_EQ(read_line(console, loop, ""), "b");
  std::size_t words = terminal.output.find("Without a key, the form ends in 30 seconds;");
  ASSERT_NE(words, std::string::npos);
  std::size_t row_25 = terminal.output.rfind("\x1b[25H", words);
  ASSERT_NE(row_25, std::string::npos);
  EXPECT_LT(words - row_25, 16u) << "on row 25, column 1, in a colour of their own";
  EXPECT_NE(terminal.output.find('\a'), std::string::npos);
  EXPECT_EQ(console.row_text(25), std::string(80, ' ')) << "cleared by the key";
}

}  // namespace
