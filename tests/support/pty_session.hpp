#pragma once
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/vterm_screen.hpp"

// The real program on a pseudo-terminal of 80 x 25, its output read by a
// terminal emulator. Every wait is bounded; the child is killed and reaped,
// and the terminal closed, when the session ends.
class PtySession {
 public:
  using ms = std::chrono::milliseconds;

  // `before_exec` runs in the child just before the program starts (limits,
  // a user); `arguments` follow the program's name. The terminal answers
  // the program's questions about its cursor, as a real one does. The
  // program's environment is `environment` ("TERM=dumb"), else empty.
  explicit PtySession(const std::string& folder, int rows = 25,
                      const std::function<void()>& before_exec = {},
                      const char* binary = BBSAPPLY_BINARY,
                      const std::vector<std::string>& arguments = {},
                      const std::vector<std::string>& environment = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(std::string_view bytes);
  // Pumps the output into the emulator until `done` holds or the time is up.
  bool wait_until(const std::function<bool()>& done, ms timeout = ms(5000));
  bool wait_for_text(int row, const std::string& text, ms timeout = ms(5000));
  // The exit status once the program has ended, or nothing after the timeout.
  std::optional<int> wait_exit(ms timeout = ms(5000));
  bool running();

  // Waits until the program runs and catches every signal it takes as a
  // notice: from then on any of them may be sent.
  bool wait_started(ms timeout = ms(5000));
  // Lets the program run for a while, reading what it writes.
  void pause(ms time) { wait_until([] { return false; }, time); }
  // Answers "Hit any key to return to system" once its moment has passed
  // (keys typed during it are dropped) and returns the exit status.
  std::optional<int> answer_final_prompt(const std::string& key = "k") {
    pause(ms(400));
    send(key);
    return wait_exit();
  }
  void hang_up();  // closes the terminal's master side, as a dropped line does
  // A terminal that never answers a question (as a few do not).
  void stop_answering() { answering_ = false; }
  // Gives the terminal a new size; the kernel sends the program SIGWINCH.
  void resize(int rows, int columns);
  void signal(int number);
  pid_t pid() const { return pid_; }
  const termios& initial_modes() const { return initial_modes_; }
  bool modes(termios& out) const;
  // What keeps a shell from using the terminal as the program left it (its
  // modes, and the emulator's state after the output: handed_back.hpp);
  // empty when there is nothing.
  std::string handed_back_faults() const;

  EmulatedTerminal& screen() { return screen_; }
  const std::string& output() const { return output_; }

 private:
  void pump(ms timeout);

  EmulatedTerminal screen_;
  termios initial_modes_{};
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
  std::string binary_;
  bool answering_ = true;
};

// The modes that matter for a terminal handed back: input, output and line discipline.
inline bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Runs the program (with `arguments`) with standard input from `input` and
// standard output and error into files; returns its exit status (or -1 if
// it did not end in time) and what it wrote.
struct RedirectedRun {
  int status;
  std::string output;
};
RedirectedRun run_redirected(const std::string& folder, const std::string& input,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
                             const std::vector<std::string>& arguments = {});
