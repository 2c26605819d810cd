/*
 * Tracks a fixed end time and an idle span counted from the last key, and tells which has run out
 * or how long a wait may last.
 */
#include "keyboard/deadlines.hpp"

#include <algorithm>

Deadlines::Deadlines(const RunLimits& limits, Clock::time_point start)
    : idle_(limits.idle), last_key_(start) {
  if (limits.time_left) end_ = start + *limits.time_left;
}

std::optional<RunEnding> Deadlines::expired(Clock::time_point now) const {
  // Tested first, so the end time wins when both are due.
  if (end_ && now >= *end_) return RunEnding::time_limit;
  if (idle_ && now - last_key_ >= *idle_) return RunEnding::idle_limit;
  return std::nullopt;
}

std::chrono::milliseconds Deadlines::until_next(Clock::time_point now) const {
  using std::chrono::milliseconds;
  if (!end_ && !idle_) return milliseconds::max();
  // With 2.4 ms left the result is 3; a limit long past gives 0.
  auto left = Clock::duration::max();
  if (end_) left = std::min(left, *end_ - now);
  if (idle_) left = std::min(left, last_key_ + *idle_ - now);
  // Rounded up, so that a wait of this length finds the limit due.
  return std::max(std::chrono::duration_cast<milliseconds>(left) + milliseconds{1},
                  milliseconds{0});
}
