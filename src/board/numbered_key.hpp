#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// "12" of "12.label": a number from 1 to `most` written as it is counted
// (no leading zero), taken off the front of `text`; none (and `text` as it
// was) otherwise. Read in place: a board file's every key passes here.
inline std::optional<std::size_t> take_key_number(std::string_view& text, std::size_t most) {
  if (text.empty() || text[0] < '1' || text[0] > '9') return std::nullopt;
  std::size_t number = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<std::size_t>(text[digits] - '0');
    if (number > most) return std::nullopt;
    ++digits;
  }
  text.remove_prefix(digits);
  return number;
}

// Whether `key` is "PREFIX.N.PART" (banner.3.text, closing.2.color): N a
// number from 1 to `most` as take_key_number reads it, PART one of `parts`.
inline bool numbered_key(std::string_view key, std::string_view prefix, int most,
                         std::span<const std::string_view> parts) {
  if (!key.starts_with(prefix) || key.size() <= prefix.size() || key[prefix.size()] != '.')
    return false;
  key.remove_prefix(prefix.size() + 1);
  if (!take_key_number(key, static_cast<std::size_t>(most)) || !key.starts_with('.')) return false;
  key.remove_prefix(1);
  for (std::string_view part : parts) {
    if (key == part) return true;
  }
  return false;
}
