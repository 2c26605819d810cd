#pragma once
#include <string>
#include <string_view>

// A board text's mark ("{choices}", "{size}") filled in wherever it
// stands; what it is filled with is never searched again.
inline void fill_mark(std::string& text, std::string_view mark, std::string_view with) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
}
