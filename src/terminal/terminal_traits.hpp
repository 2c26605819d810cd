#pragma once
#include <optional>
#include <string_view>

// What a caller's terminal declares of itself through its client: the bits
// of a Mud Terminal Type Standard name ("MTTS 271"), which a client gives
// as the last of its terminal types.
struct TerminalTraits {
  int bits = 0;

  bool ansi() const { return (bits & 1) != 0; }
  bool utf8() const { return (bits & 4) != 0; }
  bool screen_reader() const { return (bits & 64) != 0; }
  bool operator==(const TerminalTraits&) const = default;

  // The traits a terminal type's name declares, if it is an MTTS one.
  static std::optional<TerminalTraits> declared_by(std::string_view name) {
    constexpr std::string_view mark = "MTTS ";
    if (name.substr(0, mark.size()) != mark || name.size() == mark.size()) return std::nullopt;
    int value = 0;
    for (char c : name.substr(mark.size())) {
      if (c < '0' || c > '9' || value > 1000000) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return TerminalTraits{value};
  }
};
