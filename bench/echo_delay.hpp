#pragma once
#include <string>
#include <vector>

// A caller on a line of 2400 bit/s (240 bytes a second, nothing more held
// than the pseudo-terminal itself holds): after each of the first answers'
// Enter a key is typed at once; how long until its echo reaches the
// caller, beside the time the bytes the line carried ahead of it (and the
// echo) alone take at that rate. Milliseconds; -1 when the run failed.
struct EchoDelay {
  double median_ms = -1, most_ms = -1;
  double wire_median_ms = -1;
  int keys = 0;
};

EchoDelay measure_echo_delay(const std::vector<std::string>& command);
