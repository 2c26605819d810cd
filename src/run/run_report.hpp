#pragma once
#include <cstddef>
#include <string>

#include "run/run_ending.hpp"

// How a run of the form ended, for the sysop's log.
struct RunReport {
  RunEnding ending = RunEnding::normal;
  std::string detail;     // said beside the ending: the message and where, for failed
  std::string file_name;  // the display name, once the file was opened
  std::size_t answers_on_disk = 0;
};
