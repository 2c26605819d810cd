#include "loop/limit_warning.hpp"

std::string limit_warning_text(const Deadlines::Warning& warning,
                               Deadlines::Clock::time_point now) {
  using namespace std::chrono;
  // The wake-up comes a moment late: what is left is rounded, not cut.
  auto seconds_left = duration_cast<seconds>(warning.ends_at - now + milliseconds(500)).count();
  auto minutes_left = (seconds_left + 30) / 60;
  std::string in =
      seconds_left >= 60
          ? std::to_string(minutes_left) + (minutes_left == 1 ? " minute" : " minutes")
          : std::to_string(seconds_left) + (seconds_left == 1 ? " second" : " seconds");
  std::string ends = warning.limit == RunEnding::idle_limit ? "Without a key, the form ends in "
                                                            : "Your time ends in ";
  // Either fits the 80 columns of the row it is shown on.
  return ends + in + "; your answers so far are kept.";
}
