#pragma once
#include <string_view>

#include "terminal/charset.hpp"
#include "terminal/window_size.hpp"

// What the run's waits need of the screen. Nothing is written but by
// flush(), which presents in one write whatever changed since the last one:
// the screen, drawn again whole when the terminal lost it or its window or
// character set changed, and the questions to the terminal asked meanwhile.
// The run's loop presents once before each wait, however many changes came.
class Display {
 public:
  virtual ~Display() = default;
  virtual void flush() = 0;   // present what changed since the last flush
  virtual void redraw() = 0;  // the terminal lost what it showed: drawn whole at the next flush
  virtual void bell() = 0;    // a beep, sent with the next flush
  // Questions to the terminal (cursor position reports), sent with the next
  // flush, after the screen.
  virtual void ask(std::string_view questions) = 0;
  // While the start is under way nothing of the form is drawn: a flush
  // sends only the questions.
  virtual void set_starting(bool) {}
  // The caller's window is this size now. Too small for the form, nothing
  // of it shows, and the form waits, the keys typed meanwhile kept, until
  // it is large enough again; then it is drawn whole.
  virtual void set_window(WindowSize) {}
  // The caller's terminal shows this character set: from the next flush on
  // the screen is drawn (whole) in it.
  virtual void set_charset(Charset) {}
  // Whether the terminal repeats a glyph by REP, as the start found.
  virtual void set_repeats(bool) {}
  // A line of its own for the caller, where it covers no answer (the
  // bottom row, below the band), until it is replaced or cleared (empty).
  virtual void notice(std::string_view) {}
  virtual bool held() const { return false; }
  // A prompt now waits for the caller: told so after the next flush (a Go
  // Ahead, to a telnet client that does without suppressing them).
  virtual void prompt() {}
  // The form goes on on another display: what this one set up in the
  // terminal (its modes, its scroll region) is given back at once.
  virtual void leave() {}
};
