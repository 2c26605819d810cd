#pragma once
#include <span>
#include <string_view>

// Whether `key` is "PREFIX.N.PART" (banner.3.text, closing.2.color): N a
// number from 1 to `most` written as it is counted (no leading zero), PART
// one of `parts`. Read in place: a board file's every key passes here.
inline bool numbered_key(std::string_view key, std::string_view prefix, int most,
                         std::span<const std::string_view> parts) {
  if (!key.starts_with(prefix) || key.size() <= prefix.size() || key[prefix.size()] != '.')
    return false;
  key.remove_prefix(prefix.size() + 1);
  if (key.empty() || key[0] < '1' || key[0] > '9') return false;
  int number = 0;
  std::size_t digits = 0;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') {
    number = number * 10 + (key[digits] - '0');
    if (number > most) return false;
    ++digits;
  }
  if (digits == key.size() || key[digits] != '.') return false;
  key.remove_prefix(digits + 1);
  for (std::string_view part : parts) {
    if (key == part) return true;
  }
  return false;
}
