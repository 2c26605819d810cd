#pragma once
#include <string>

#include "connection/posix_terminal.hpp"
#include "keyboard/keyboard_input.hpp"
#include "program/command_line.hpp"

// The caller's terminal as the start of a run finds it: the character set
// its screen is written in, its window, and the name a telnet client gave.
struct CallerTerminal {
  bool cp437 = false;
  TerminalDevice::WindowSize window{80, 25};
  std::string type;
};

// Waits for a telnet client's answers, then asks the terminal what neither
// the client nor the system said: the window when it is not known, the
// character set when `charset` is automatic and the caller is on a
// terminal or a socket. With no answer the window is 80 x 25 and the
// character set CP437 for a bulletin-board caller (`bbs_caller`: a door or
// a telnet connection) or UTF-8 for a local one. The window found is the
// one the terminal reports from then on.
CallerTerminal find_caller_terminal(PosixTerminal& terminal, KeyboardInput& keyboard,
                                    Charset charset, bool bbs_caller);

// "cp437, 80x25, SyncTERM": for the sysop's log.
std::string describe(const CallerTerminal& caller);
