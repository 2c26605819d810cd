#pragma once
#include <vector>

#include "screen_snapshot.hpp"

// What a fairly configured ncurses writes to bring a UTF-8 terminal through
// the same screens, one refresh each: xterm-256color, light grey on black
// as pair 0 (the terminal's default pair, as a C programmer would have it),
// every other optimisation it has (csr, dl, ech, rep, bce).
std::vector<long> ncurses_bytes(const std::vector<Snapshot>& screens);
