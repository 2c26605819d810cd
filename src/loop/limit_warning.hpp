#pragma once
#include <string>

#include "loop/deadlines.hpp"

// What a caller is told, in words, when a limit is close: when the form
// ends, as time from now (the board's clock may not be the caller's), and
// that nothing typed is lost, in one wording for both limits: "Your time
// ends in 1 minute; your answers so far are kept." and "Without a key, the
// form ends in 30 seconds; your answers so far are kept.". `now` is on the
// terminal's clock, as the warning's end is.
std::string limit_warning_text(const Deadlines::Warning& warning, Deadlines::Clock::time_point now);
