#pragma once
#include "keyboard/keyboard_input.hpp"
#include "console/terminal_device.hpp"

// The form needs 80 columns and 24 rows. On a terminal whose size the
// system reports as smaller, a line says so and the start waits: a window
// change that makes it large enough starts the form; Ctrl+\ or a hang-up
// leaves (false). A size of 0 x 0, unknown as on a serial line, is large
// enough. Nothing is created while it waits.
bool wait_for_large_enough_window(TerminalDevice& device, KeyboardInput& keyboard);
