/*
 * Turns the optional time and idle limits into points in time and tells, for the `now` passed in,
 * which warning is due, which limit has run out and how long a wait may last. The end of the time
 * limit is fixed at construction; the idle end is worked out from last_key_ on each call.
 */
#include "loop/deadlines.hpp"

#include <algorithm>

namespace {

// How long before a limit the caller is warned: a minute, or half of a
// limit of a minute or less.
Deadlines::Clock::duration warning_ahead(Deadlines::Clock::duration limit) {
  // Half applies to any limit under two minutes: 90 seconds warn 45 ahead, 5 minutes warn 60
  // ahead.
  return std::min<Deadlines::Clock::duration>(std::chrono::minutes(1), limit / 2);
}

}  // namespace

Deadlines::Deadlines(const RunLimits& limits, Clock::time_point start)
    : time_left_(limits.time_left), idle_(limits.idle), last_key_(start) {
  if (limits.time_left) end_ = start + *limits.time_left;
}

std::optional<Deadlines::Clock::time_point> Deadlines::time_warning() const {
  if (!end_ || time_warned_) return std::nullopt;
  return *end_ - warning_ahead(*time_left_);
}

std::optional<Deadlines::Clock::time_point> Deadlines::idle_warning() const {
  if (!idle_ || idle_warned_) return std::nullopt;
  return last_key_ + *idle_ - warning_ahead(*idle_);
}

std::optional<Deadlines::Warning> Deadlines::take_warning(Clock::time_point now) {
  // One call gives one warning; when both are due, the idle one is left for the next call.
  if (auto at = time_warning(); at && now >= *at) {
    time_warned_ = true;
    return Warning{RunEnding::time_limit, *end_};
  }
  if (auto at = idle_warning(); at && now >= *at) {
    idle_warned_ = true;
    return Warning{RunEnding::idle_limit, last_key_ + *idle_};
  }
  return std::nullopt;
}

std::optional<RunEnding> Deadlines::expired(Clock::time_point now) const {
  if (end_ && now >= *end_) return RunEnding::time_limit;
  if (idle_ && now - last_key_ >= *idle_) return RunEnding::idle_limit;
  return std::nullopt;
}

std::chrono::milliseconds Deadlines::until_next(Clock::time_point now) const {
  using std::chrono::milliseconds;
  if (!end_ && !idle_) return milliseconds::max();
  auto left = Clock::duration::max();
  if (end_) left = std::min(left, *end_ - now);
  if (idle_) left = std::min(left, last_key_ + *idle_ - now);
  // A warning already taken is empty here; its past time would otherwise cut every later wait to
  // zero.
  for (auto warning : {time_warning(), idle_warning()}) {
    if (warning) left = std::min(left, *warning - now);
  }
  // Rounded up, so that a wait of this length finds the limit due.
  return std::max(std::chrono::duration_cast<milliseconds>(left) + milliseconds{1},
                  milliseconds{0});
}
