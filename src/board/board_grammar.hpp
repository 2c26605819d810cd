#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

// The small grammar a board file's values share, held once: yes and no, a
// colour as one hex digit (0-9, A-F), a background as a digit 0-7, a mask
// of colours one a character, and the mark that stands for the board's
// short name in a question's label.
namespace board_grammar {

constexpr std::optional<bool> yes_or_no(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

constexpr std::optional<int> colour_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

constexpr std::optional<int> background_digit(char c) {
  if (c >= '0' && c <= '7') return c - '0';
  return std::nullopt;
}

// Where a mask of colours holds something that is no colour digit (npos: nowhere).
constexpr std::size_t first_not_a_colour(std::string_view mask) {
  auto wrong = std::find_if(mask.begin(), mask.end(), [](char c) { return !colour_digit(c); });
  return wrong == mask.end() ? std::string_view::npos
                             : static_cast<std::size_t>(wrong - mask.begin());
}

inline constexpr std::string_view short_name_mark = "{short_name}";

}  // namespace board_grammar
