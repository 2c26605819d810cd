#pragma once
#include <array>

#include "console/text_console.hpp"

// What a caller's terminal shows at one moment, as the benchmark reads it
// back from a terminal emulator: each cell as a CP437 character and the PC
// colours it shows (a foreground of 16 to 31 blinks), the cursor and how it
// looks.
struct Snapshot {
  std::array<Cell, TextConsole::cell_count> cells{};
  int row = 1, column = 1;
  bool visible = true;
  int shape = 0;  // the emulator's cursor shape: 0 unknown, 1 block, 2 underline
};
