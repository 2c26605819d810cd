#pragma once
#include <string>

#include "terminal/charset.hpp"
#include "terminal/terminal_device.hpp"

// The form needs a window of 80 columns and 24 rows; a size of 0 x 0 is
// unknown, as on a serial line, and taken as large enough.
bool large_enough(TerminalDevice::WindowSize size);

// What a window too small for the form shows instead: the screen cleared
// and the board's words saying so (CP437 text, {least} and {size} filled
// in), wrapped between words to the window's width, in the terminal's
// character set, ending with a line end so that whatever comes after
// starts on a row of its own.
std::string window_message(TerminalDevice::WindowSize size, std::string_view words,
                           Charset charset);
