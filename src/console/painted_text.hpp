#pragma once
#include <optional>
#include <string>
#include <vector>

// A piece of text and the colours it is printed in: its foreground, and a
// background of its own or, where it has none, the background in force.
struct ColorRun {
  int color;
  std::string text;
  std::optional<int> background = std::nullopt;
  bool operator==(const ColorRun&) const = default;
};
// A text painted in runs (a question's label, a row of the banner, a line
// of the closing message).
using PaintedText = std::vector<ColorRun>;

// What the text reads, without its colours.
inline std::string plain_words(const PaintedText& painted) {
  std::string text;
  for (const ColorRun& run : painted) text += run.text;
  return text;
}
