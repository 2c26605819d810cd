#pragma once
#include "keyboard/key.hpp"

// Where the edited line of an answer takes its keys: the next key, waited
// for (the screen is sent first; a break, a hang-up or a limit raises
// RunInterrupted), and a beep for a key it refuses.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual Key wait_key() = 0;
  virtual void beep() = 0;
  // A prompt now waits for the caller's keys (told to a telnet client that
  // does without suppressed go-aheads, after the screen).
  virtual void prompt() {}
};
