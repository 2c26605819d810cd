#pragma once
#include "console/text_console.hpp"
#include "terminal/window_size.hpp"

// Where the form stands on the 25 x 80 text screen, and the least window
// it needs: the banner on rows 1 to 12, row 13 blank for the whole run,
// the questions scrolling in the band of rows 14 to 24, row 25 below it.
// A window of 24 rows shows the band's last row as its own last one.
namespace form_layout {

inline constexpr int blank_row = 13;
inline constexpr int band_top = 14;
inline constexpr int band_bottom = 24;
inline constexpr WindowSize least_window{TextConsole::columns, band_bottom};

}  // namespace form_layout
