#pragma once
#include <string_view>

#include "terminal/window_size.hpp"

// What the run's waits need of the screen: it is sent before every wait,
// drawn again when the terminal lost it, and shown for the window and the
// character set the caller turns out to have.
class Display {
 public:
  virtual ~Display() = default;
  virtual void flush() = 0;   // send what changed since the last flush
  virtual void redraw() = 0;  // the terminal lost what it showed
  virtual void bell() = 0;    // a beep, sent with the next flush
  // The caller's window is this size now. Too small for the form, nothing
  // of it shows, and the form waits, the keys typed meanwhile kept, until
  // it is large enough again; then it is drawn whole.
  virtual void set_window(WindowSize) {}
  // The caller's terminal shows CP437 (a BBS terminal) or UTF-8: from the
  // next flush on the screen is drawn (whole) in it.
  virtual void set_cp437(bool) {}
  // A line of its own for the caller, where it covers no answer (the
  // bottom row, below the band), until it is replaced or cleared (empty).
  virtual void notice(std::string_view) {}
  virtual bool held() const { return false; }
};
