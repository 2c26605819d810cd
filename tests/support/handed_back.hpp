#pragma once
#include <string>
#include <string_view>

// Whether a terminal that has shown `output` is usable again, as a shell
// needs it: every fault found, empty when there is none. The bytes are fed
// into a fresh emulator, then probes: 85 characters from column 1 must wrap
// onto the next row (autowrap on), a line end on row 25 must scroll the
// whole screen (scroll region reset), the cursor must be visible and text
// written afterwards must be in the default colours without bold or blink.
std::string terminal_faults_after(std::string_view output);
