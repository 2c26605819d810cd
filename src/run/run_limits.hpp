#pragma once
#include <chrono>
#include <optional>

// How long a run may last: a door's time left, how long the caller may go
// without a key, and how long output may stay stuck on a connection that
// takes nothing before the caller counts as gone.
struct RunLimits {
  using Duration = std::chrono::steady_clock::duration;
  std::optional<Duration> time_left;
  std::optional<Duration> idle;
  Duration stall = std::chrono::seconds(60);
};
