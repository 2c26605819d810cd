#pragma once
#include <optional>

#include "console/run_ending.hpp"
#include "console/terminal_device.hpp"
#include "keyboard/keyboard_input.hpp"

// The form needs 80 columns and 24 rows. On a terminal whose size the
// system reports as smaller, a line says so and the start waits: a window
// change that makes it large enough starts the form (nothing is returned);
// Ctrl+\, a hang-up or a limit leaves, and the ending is returned. A size of
// 0 x 0, unknown as on a serial line, is large enough. Nothing is created
// while it waits.
std::optional<RunEnding> wait_for_large_enough_window(TerminalDevice& device,
                                                      KeyboardInput& keyboard);
