#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
  // Words for the caller where it looks while it types (the painted form's
  // notice row), until its next key.
  virtual void say(std::string_view) {}
};

// What an answer's line holds at the start, and what it refuses when Enter
// ends it: the words saying why (CP437), or nothing when it is taken.
// Refused, the line stays as it was for the caller to edit.
struct AnswerCheck {
  std::string preset;
  std::function<std::optional<std::string>(const std::string& answer)> refusal = {};
};
