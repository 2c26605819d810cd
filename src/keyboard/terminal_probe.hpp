#pragma once
#include <chrono>
#include <optional>

#include "console/terminal_device.hpp"
#include "keyboard/keyboard_input.hpp"

// What the caller's terminal says about itself when asked.
struct ProbeAnswers {
  std::optional<TerminalDevice::WindowSize> window;
  std::optional<bool> utf8;  // false: an 8-bit terminal, such as a CP437 one
};

// Asks, in one write, what is wanted. The window: the cursor sent to row
// 999, column 999 stops at the bottom right corner, and its position is the
// size. The character set: one two-byte UTF-8 character written at the
// home position moves a UTF-8 terminal's cursor one column, an 8-bit
// terminal's two. Waits up to `wait` for the answers; an answer of
// nonsense (zero, past 999, or not in the first row) counts as none. The
// mark the character leaves is wiped by the first screen.
ProbeAnswers probe_terminal(KeyboardInput& keyboard, bool ask_window, bool ask_charset,
                            std::chrono::milliseconds wait);
