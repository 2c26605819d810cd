#pragma once
#include <string>
#include <vector>

// The whole process's CPU time per steady key on a real pseudo-terminal:
// the characters of an application's answers, not the Enter that ends
// each (that one draws the next group); each key is sent once the answer
// to the one before has arrived. `command` is the program and its
// arguments. The time is the scheduler's own count (/proc/PID/schedstat,
// in nanoseconds): the rusage figures come in whole clock ticks, too
// coarse for a run of a few milliseconds. In microseconds; -1 when the run
// failed.
double cpu_per_key_us(const std::vector<std::string>& command);

// The same, `runs` times: the least and the median.
struct Spread {
  double least = -1, median = -1;
};
Spread cpu_per_key_spread(const std::vector<std::string>& command, int runs);

// The system calls the program makes for each of `keys` steady keys typed
// at its first answer, counted by strace attached once the first screen
// has come; -1 when strace is not there or the run failed.
double calls_per_key(const std::vector<std::string>& command, int keys);

// The peak resident memory of the real program (its own VmHWM, in KiB)
// once the closing screen shows, on pipes.
long peak_memory_kib(const std::vector<std::string>& command);
