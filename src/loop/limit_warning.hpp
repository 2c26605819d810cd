#pragma once
#include <chrono>
#include <string>

#include "loop/deadlines.hpp"

// What a caller is told, in words, when a limit is close: how long is left,
// the time of day the form ends at (the board's clock), and that nothing
// typed is lost: "1 minute left: the form ends at 14:32, your answers so far
// are kept"; for the idle limit "1 minute left without a key: the form
// ends at 14:32; your answers are kept".
// `now` is on the terminal's clock, as the warning's end is.
std::string limit_warning_text(const Deadlines::Warning& warning, Deadlines::Clock::time_point now);
