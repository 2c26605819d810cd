#pragma once
#include <string>
#include <vector>

// The whole process's CPU time per key on a real pseudo-terminal, over the
// steady keys of an application: from the first key after the first screen
// to the one before the last; each key is sent once the answer to the one
// before has arrived. `command` is the program and its arguments. The
// time is the scheduler's own count (/proc/PID/schedstat, in nanoseconds):
// the rusage figures come in whole clock ticks, too coarse for a run of a
// few milliseconds. In microseconds; -1 when the run failed.
double cpu_per_key_us(const std::vector<std::string>& command);

// The peak resident memory of the real program (its own VmHWM, in KiB)
// once the closing screen shows, on pipes.
long peak_memory_kib(const std::vector<std::string>& command);
