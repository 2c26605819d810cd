#pragma once

// A window's size in character cells; 0 for a side that is not known (a
// telnet client may report one side only, RFC 1073).
struct WindowSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const WindowSize&) const = default;
  // Both sides are known.
  bool whole() const { return columns != 0 && rows != 0; }
};
