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
// DOS's end-of-file mark, which its tools stop a text file at (a drop file too).
inline constexpr char end_of_file_mark = '\x1a';
inline constexpr std::string_view line_breaking_bytes = "\r\n\x1a";
static_assert(line_breaking_bytes.back() == end_of_file_mark);

constexpr bool breaks_the_line(std::uint8_t byte) {
  return line_breaking_bytes.find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace answer_text
