#include "loop/deadlines.hpp"

#include <gtest/gtest.h>

namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using Clock = Deadlines::Clock;

// The warning a minute before each limit: once, not for a limit of a minute
// or less, and for the idle limit again after each key.
TEST(Deadlines, WarnAMinuteBeforeEachLimitOnce) {
  const Clock::time_point start{};
  struct Case {
    const char* name;
    RunLimits limits;
    seconds quiet_until, warned_at;  // no warning before the first, one at the second
  } const cases[] = {
      {"time left of five minutes", RunLimits{minutes(5), std::nullopt}, seconds(239), seconds(240)},
      {"an idle limit of five minutes", RunLimits{std::nullopt, minutes(5)}, seconds(239), seconds(240)},
      {"the earlier of the two", RunLimits{minutes(3), minutes(5)}, seconds(119), seconds(120)},
  };
  for (const auto& c : cases) {
    Deadlines deadlines(c.limits, start);
    EXPECT_FALSE(deadlines.take_warning(start + c.quiet_until)) << c.name;
    EXPECT_LE(deadlines.until_next(start + c.quiet_until), std::chrono::milliseconds(1001)) << c.name << ": the wait wakes for it";
    EXPECT_TRUE(deadlines.take_warning(start + c.warned_at)) << c.name;
    EXPECT_FALSE(deadlines.take_warning(start + c.warned_at + seconds(1))) << c.name << ": once";
  }
  Deadlines short_limits(RunLimits{minutes(1), minutes(1)}, start);
  EXPECT_FALSE(short_limits.take_warning(start + seconds(59))) << "a limit of a minute gets no warning";
  Deadlines idle(RunLimits{std::nullopt, minutes(5)}, start);
  EXPECT_TRUE(idle.take_warning(start + minutes(4)));
  idle.key_pressed(start + minutes(4) + seconds(30));
  EXPECT_FALSE(idle.take_warning(start + minutes(8)));
  EXPECT_TRUE(idle.take_warning(start + minutes(8) + seconds(30))) << "again, a minute before the new idle limit";
}

}  // namespace
