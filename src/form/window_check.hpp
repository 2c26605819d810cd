#pragma once
#include <optional>

#include "console/display.hpp"
#include "keyboard/keyboard_input.hpp"
#include "run/run_ending.hpp"

// The form needs 80 columns and 24 rows. In a window that is smaller, the
// display says so and the start waits: a window change that makes it large
// enough starts the form (nothing is returned); Ctrl+\, a hang-up or a
// limit leaves, and the ending is returned. Nothing is created while it
// waits, and the keys typed meanwhile answer nothing.
std::optional<RunEnding> wait_for_large_enough_window(Display& display, KeyboardInput& keyboard);
