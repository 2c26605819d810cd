#pragma once
#include <chrono>
#include <optional>

#include "run/run_ending.hpp"
#include "run/run_limits.hpp"

// The moments at which a run ends by itself: when the time left has run out,
// and when the caller has gone the idle limit without a key; and, a minute
// before each (for a limit longer than that), the moment to warn the
// caller. Times are on the terminal's clock, passed in.
class Deadlines {
 public:
  using Clock = std::chrono::steady_clock;

  Deadlines() = default;
  Deadlines(const RunLimits& limits, Clock::time_point start);

  // A key: the idle limit counts from here.
  void key_pressed(Clock::time_point at) {
    last_key_ = at;
    idle_warned_ = false;
  }

  // The limit that has run out at `now`, if any.
  std::optional<RunEnding> expired(Clock::time_point now) const;
  // How long a wait from `now` may last before a limit falls due; the
  // longest duration when there is none.
  std::chrono::milliseconds until_next(Clock::time_point now) const;
  // True once when a limit is a minute away at `now` (the idle limit's
  // warning comes again after the next key).
  bool take_warning(Clock::time_point now);

 private:
  std::optional<Clock::time_point> time_warning() const;
  std::optional<Clock::time_point> idle_warning() const;

  std::optional<Clock::time_point> end_;
  std::optional<Clock::duration> idle_;
  Clock::time_point last_key_{};
  bool time_warned_ = false;
  bool idle_warned_ = false;
};
