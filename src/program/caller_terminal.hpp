#pragma once
#include <optional>
#include <string>

#include "connection/transport.hpp"
#include "loop/run_loop.hpp"
#include "program/command_line.hpp"

// The character set a caller's terminal is taken to show until it says
// otherwise (for good when the sysop gives one): the one `given`, else
// CP437 for a bulletin-board caller (`bbs_caller`: a door or a telnet
// connection) and UTF-8 for a local one.
Charset fallback_charset(std::optional<Charset> given, bool bbs_caller);

// Finds out, at the start of a run, what the caller's terminal is: the
// window when neither the client nor the system reports it (a caller on a
// file can answer nothing), and the character set when none is `given`
// and the caller is on a terminal or a socket; asked together with what
// the connection asks. Until the terminal says otherwise (and for good
// when nothing is asked) the character set is the fallback; the window is
// 80 x 25. A break or a hang-up during the start is returned: the run
// ends there.
std::optional<RunEnding> find_caller_terminal(RunLoop& loop, Transport::Line line,
                                              std::optional<Charset> given, bool bbs_caller);

// "cp437, 80x25, SyncTERM": for the sysop's log.
std::string describe(const RunLoop::Caller& caller);
