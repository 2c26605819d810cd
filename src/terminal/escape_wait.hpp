#pragma once
#include <chrono>

// A caller's bytes cross a network and can arrive split. A lone ESC is Esc
// only when nothing follows it within this time, and a CR and the LF or
// NUL after it on a terminal are one Enter only within it; an open
// sequence (or a UTF-8 character) is given up after the longer one.
namespace escape_wait {

inline constexpr std::chrono::milliseconds lone_escape{100};
inline constexpr std::chrono::milliseconds open_sequence{1000};

}  // namespace escape_wait
