#pragma once
#include <string>

#include "program/run_policy.hpp"

// A run that cannot start (a board file, a drop file or a folder that
// cannot be used): the sysop is told the whole fault, in the system log
// for a run that is logged (a door, a TCP connection, SSH) and on standard
// error unless that is the caller's own line; a caller on a connection is
// told in words that the form cannot be used now and that the sysop knows,
// without a path of the machine. Returns the exit status, 2.
int refuse_start(const RunPolicy& policy, const std::string& problem);

// What the caller on a connection reads.
inline constexpr const char* start_refusal_words =
    "Sorry, the application form cannot be used right now. The sysop has been told; please "
    "call again later.\r\n";
