#include "loop/deadlines.hpp"

#include <algorithm>

namespace {

// How long before a limit the caller is warned.
constexpr std::chrono::minutes warning_ahead{1};

}  // namespace

Deadlines::Deadlines(const RunLimits& limits, Clock::time_point start)
    : idle_(limits.idle), last_key_(start) {
  if (limits.time_left) end_ = start + *limits.time_left;
  // A limit no longer than the warning gets none.
  time_warned_ = !limits.time_left || *limits.time_left <= warning_ahead;
}

std::optional<Deadlines::Clock::time_point> Deadlines::time_warning() const {
  if (!end_ || time_warned_) return std::nullopt;
  return *end_ - warning_ahead;
}

std::optional<Deadlines::Clock::time_point> Deadlines::idle_warning() const {
  if (!idle_ || idle_warned_ || *idle_ <= warning_ahead) return std::nullopt;
  return last_key_ + *idle_ - warning_ahead;
}

bool Deadlines::take_warning(Clock::time_point now) {
  bool warn = false;
  if (auto at = time_warning(); at && now >= *at) warn = time_warned_ = true;
  if (auto at = idle_warning(); at && now >= *at) warn = idle_warned_ = true;
  return warn;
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
  for (auto warning : {time_warning(), idle_warning()}) {
    if (warning) left = std::min(left, *warning - now);
  }
  // Rounded up, so that a wait of this length finds the limit due.
  return std::max(std::chrono::duration_cast<milliseconds>(left) + milliseconds{1},
                  milliseconds{0});
}
