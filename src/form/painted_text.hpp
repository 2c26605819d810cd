#pragma once
#include <string>
#include <vector>

// A piece of a text and the foreground colour it is printed in.
struct ColorRun {
  int color;
  std::string text;
};
// A text painted in runs of one colour each (a label, a line).
using PaintedLabel = std::vector<ColorRun>;

// What the text reads, without its colours.
inline std::string plain_words(const PaintedLabel& label) {
  std::string text;
  for (const ColorRun& run : label) text += run.text;
  return text;
}
