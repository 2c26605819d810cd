#pragma once
#include <optional>
#include <string>

#include "connection/transport.hpp"
#include "loop/run_loop.hpp"
#include "program/command_line.hpp"

// Finds out, at the start of a run, what the caller's terminal is: the
// window when neither the client nor the system reports it (a caller on a
// file can answer nothing), and the character set when `charset` is
// automatic and the caller is on a terminal or a socket; asked together
// with what the connection asks. Until the terminal says otherwise (and for
// good when nothing is asked) the character set is CP437 for a
// bulletin-board caller (`bbs_caller`: a door or a telnet connection) and
// UTF-8 for a local one; the window is 80 x 25. A break or a hang-up
// during the start is returned: the run ends there.
std::optional<RunEnding> find_caller_terminal(RunLoop& loop, Transport::Line line, Charset charset,
                                              bool bbs_caller);

// "cp437, 80x25, SyncTERM": for the sysop's log.
std::string describe(const RunLoop::Caller& caller);
