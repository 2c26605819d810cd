/*
 * Words the warning from one span, the time left: rounded for the text, and added to the system
 * clock for the hour and minute of the end.
 */
#include "loop/limit_warning.hpp"

#include <ctime>

std::string limit_warning_text(const Deadlines::Warning& warning,
                               Deadlines::Clock::time_point now) {
  using namespace std::chrono;
  // A steady clock has no time of day, so only this difference is carried over to the system
  // clock.
  auto left = warning.ends_at - now;
  // The cast cuts toward zero, so half a second is added first: 59.6 s becomes 60 and reads "1
  // minute", while 90 s gives (90 + 30) / 60 = 2 minutes.
  auto left_seconds = duration_cast<seconds>(left + milliseconds(500)).count();
  std::string how_long =
      left_seconds >= 60
          ? std::to_string((left_seconds + 30) / 60) +
                ((left_seconds + 30) / 60 == 1 ? " minute" : " minutes")
          : std::to_string(left_seconds) + (left_seconds == 1 ? " second" : " seconds");
  // The end on the board's own clock.
  std::time_t ends =
      system_clock::to_time_t(system_clock::now() + duration_cast<system_clock::duration>(left));
  std::tm local{};
  localtime_r(&ends, &local);
  char at[8];
  std::strftime(at, sizeof at, "%H:%M", &local);
  // Both fit the 80 columns of the row they are shown on.
  if (warning.limit == RunEnding::idle_limit) {
    return how_long + " left without a key: the form ends at " + at + "; your answers are kept";
  }
  return how_long + " left: the form ends at " + at + ", your answers so far are kept";
}
