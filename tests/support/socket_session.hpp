#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/vterm_screen.hpp"

// The program run as a door: standard input and output on one end of a
// socket pair, as board software connects a caller. Waits are bounded; the
// child is killed and reaped at the end.
class SocketSession {
 public:
  using ms = std::chrono::milliseconds;
  // With `pipes`, standard input and output are two pipes instead of a socket,
  // and hang_up() only ends the input. `arguments` follow the program's name.
  // The caller's side is a terminal that answers the program's questions
  // about its cursor, unless told not to.
  SocketSession(const std::string& folder, const char* binary, bool pipes = false,
                const std::vector<std::string>& arguments = {}, bool answers = true);
  ~SocketSession();
  SocketSession(const SocketSession&) = delete;
  SocketSession& operator=(const SocketSession&) = delete;

  void send(std::string_view bytes);
  bool wait_for_output(const std::string& text, ms timeout = ms(5000));
  // Waits until the program first shows the cursor for an answer.
  bool wait_for_prompt(ms timeout = ms(5000));
  std::optional<int> wait_exit(ms timeout = ms(5000));
  void hang_up();
  const std::string& output() const { return output_; }
  EmulatedTerminal& screen() { return screen_; }

 private:
  void pump(ms timeout);
  int socket_ = -1;  // what the program's output is read from
  int input_ = -1;   // what its input is written to
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
  EmulatedTerminal screen_;
  bool answers_;
};
