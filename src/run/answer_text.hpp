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

// Whether an answer holds a value, as a group asked only when an earlier
// answer holds one means it: the same without regard to case, blanks at
// either end left off.
constexpr bool holds_value(std::string_view answer, std::string_view value) {
  auto trimmed = [](std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  answer = trimmed(answer);
  value = trimmed(value);
  if (answer.size() != value.size()) return false;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (lower(answer[i]) != lower(value[i])) return false;
  }
  return true;
}

}  // namespace answer_text
