#pragma once

// What the keyboard needs of the screen: it is sent before every wait.
class Display {
 public:
  virtual ~Display() = default;
  virtual void flush() = 0;   // send what changed since the last flush
  virtual void redraw() = 0;  // the terminal lost what it showed: send everything
  virtual void bell() = 0;    // a beep, sent with the next flush
};
