#pragma once

// What the keyboard needs of the screen: it is sent before every wait.
class Display {
 public:
  virtual ~Display() = default;
  virtual void flush() = 0;   // send what changed since the last flush
  virtual void redraw() = 0;  // the window changed or the terminal lost what it showed
  virtual void bell() = 0;    // a beep, sent with the next flush
  // The window is too small for the form: nothing of it shows, and the form
  // waits, the keys typed meanwhile kept, until it is large enough again.
  virtual bool held() const { return false; }
};
