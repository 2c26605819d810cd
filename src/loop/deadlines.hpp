#pragma once
#include <chrono>
#include <optional>

#include "run/run_ending.hpp"
#include "run/run_limits.hpp"

// The moments at which a run ends by itself: when the time left has run out,
// and when the caller has gone the idle limit without a key; and, a minute
// before each (halfway through a limit of a minute or less), the moment to
// warn the caller. Times are on the terminal's clock, passed in.
class Deadlines {
 public:
  using Clock = std::chrono::steady_clock;

  Deadlines() = default;
  Deadlines(const RunLimits& limits, Clock::time_point start);

  // A key: the idle limit counts from here, and its warning no longer holds.
  void key_pressed(Clock::time_point at) {
    last_key_ = at;
    idle_warned_ = false;
  }

  // When the time left runs out, where there is a time limit.
  std::optional<Clock::time_point> time_end() const { return end_; }
  // The limit that has run out at `now`, if any.
  std::optional<RunEnding> expired(Clock::time_point now) const;
  // How long a wait from `now` may last before a limit or a warning falls
  // due; the longest duration when there is none.
  std::chrono::milliseconds until_next(Clock::time_point now) const;

  // A limit close enough to warn of: which one, and when it ends.
  struct Warning {
    RunEnding limit;  // time_limit or idle_limit
    Clock::time_point ends_at;
  };
  // Once when a limit's warning falls due at `now` (the idle limit's comes
  // again after the next key).
  std::optional<Warning> take_warning(Clock::time_point now);
  // The idle limit's warning was given and no key came since.
  bool idle_warned() const { return idle_warned_; }

 private:
  std::optional<Clock::time_point> time_warning() const;
  std::optional<Clock::time_point> idle_warning() const;

  std::optional<Clock::duration> time_left_;
  std::optional<Clock::time_point> end_;
  std::optional<Clock::duration> idle_;
  Clock::time_point last_key_{};
  bool time_warned_ = false;
  bool idle_warned_ = false;
};
