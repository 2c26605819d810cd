#pragma once
#include "board/board.hpp"
#include "program/command_line.hpp"
#include "program/run_policy.hpp"

// One application on the caller's connection, as the policy says: the
// caller's line composed (the transport, with what brings its modes back,
// and what the line speaks), the start, which finds out what the caller's
// terminal is and takes, then the painted form or the plain one, and the
// line in the system log. The applications go into `folder`.
void run_on(const RunPolicy& policy, std::optional<Charset> charset, const Board& board,
            int folder);
