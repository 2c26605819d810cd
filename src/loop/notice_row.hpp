#pragma once
#include <optional>
#include <string>

#include "loop/deadlines.hpp"

// What the row the form keeps for notices says: a limit's warning, from the
// moment it falls due (the idle limit's until the next key), and the answer
// to a telnet client's Are You There until the next key, where no warning
// shows (a warning that shows is answer enough, and is said again). Each
// event returns the row's new text when it changes (empty: the row is
// cleared), and nothing when it stays. Nothing here reads a clock: the time
// is passed in.
class NoticeRow {
 public:
  using Clock = Deadlines::Clock;

  std::optional<std::string> warn(const Deadlines::Warning& warning, Clock::time_point now);
  std::optional<std::string> asked_if_there();
  // Words for the caller (a refused answer) until the next key, when the
  // time limit's warning, if one stands, shows again.
  std::optional<std::string> say(std::string_view words);
  std::optional<std::string> key_pressed();

 private:
  std::optional<RunEnding> warned_of_;  // the limit whose warning shows
  std::string warning_;                 // its words
  bool answered_ = false;               // the answer to AYT shows
  bool said_ = false;                   // words of the form's show
};
