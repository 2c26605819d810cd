#pragma once
#include <cstdio>
#include <string_view>

// A line for the sysop on standard error, as every message of the
// program's own starts: "bbsapply: ...".
inline void note_to_sysop(std::string_view text) {
  std::fprintf(stderr, "bbsapply: %.*s\n", static_cast<int>(text.size()), text.data());
}
