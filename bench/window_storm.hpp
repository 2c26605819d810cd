#pragma once
#include <string>

// A telnet caller whose window reports arrive in a storm: once the first
// screen shows, 3,000 reports of two alternating sizes (both large enough
// for the form) in one burst, as a window corner dragged about sends them.
// What the program sends back: how many times it drew the whole screen
// again (an erase of the whole screen each) and how many bytes in all.
struct StormCost {
  int redraws = -1;
  long bytes = -1;
};

StormCost measure_window_storm(const std::string& binary, const std::string& board);
