#pragma once
#include <string>

// What finding the caller's terminal costs at the start: the real program
// run to its full first screen (the cursor shown at the first prompt) on a
// pseudo-terminal and over a loopback telnet connection, the caller's side
// answering as a UTF-8 terminal and an agreeable telnet client do, with the
// probe (no options) and without it (--charset=utf8).
struct StartCost {
  long bytes_with_probe = 0;     // output up to the full first screen
  long bytes_without_probe = 0;
  double ms_with_probe = 0;      // the median over several starts
  double ms_without_probe = 0;
};

StartCost measure_start(const std::string& binary, bool telnet);
