#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// What an answer is: 0 to 255 CP437 bytes, holding none of the bytes that
// would break its line of the application file, however they are typed
// (as a glyph or a control key): CR and LF would end the line early and
// let the answer forge the lines after it, and 1Ah ends a file for DOS
// tools.
namespace answer_text {

inline constexpr std::size_t longest = 255;
inline constexpr std::string_view line_breaking_bytes = "\r\n\x1a";

constexpr bool breaks_the_line(std::uint8_t byte) {
  return byte == '\r' || byte == '\n' || byte == 0x1a;
}

}  // namespace answer_text
