#pragma once
#include <string>

#include "run/run_ending.hpp"

// What a caller whose run a limit ended is told, in plain words, where the
// break report would go: why it ended and where the answers are
// ("Your time is up. Your answers so far are in ABC.APP."). Empty for
// every other ending. `file_name` is empty while no file has been made.
std::string limit_notice(RunEnding ending, const std::string& file_name);
