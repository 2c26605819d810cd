#pragma once
#include <string_view>

// Text written where a cursor stands and moves only as the text moves it:
// CR and LF are line ends, every other byte is a CP437 character shown as
// its glyph. The plain form's screen, and the report at the end of every
// run, are written this way.
class PlainText {
 public:
  virtual ~PlainText() = default;
  virtual void write(std::string_view cp437_text) = 0;
  // Nothing stands on the cursor's line before it.
  virtual bool at_line_start() const = 0;
  // A prompt waits for a key: the cursor shows where it goes, if it can.
  virtual void show_cursor() {}
};
