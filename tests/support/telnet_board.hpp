#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "support/vterm_screen.hpp"

// A test board with one caller on a real TCP connection over the loopback.
// The board accepts the call and starts the real program on the accepted
// socket: as a door (`-d` and a DOOR32.SYS naming the socket's descriptor,
// standard input and output on /dev/null), or the way a systemd socket unit
// with Accept=yes does (the socket as standard input and output, no
// arguments). The caller's side strips the telnet commands the program
// sends and feeds the rest to a terminal emulator. Every wait is bounded;
// the child is killed and reaped at the end.
class TelnetBoard {
 public:
  using ms = std::chrono::milliseconds;
  enum class Start { door, socket_unit };

  // `before_exec` runs in the child just before the program starts.
  TelnetBoard(const std::string& folder, const char* binary, Start start = Start::door,
              int minutes_left = 30, int node = 3, const std::function<void()>& before_exec = {});
  ~TelnetBoard();
  TelnetBoard(const TelnetBoard&) = delete;
  TelnetBoard& operator=(const TelnetBoard&) = delete;

  void send(std::string_view bytes);  // from the caller
  bool wait_for_text(int row, const std::string& text, ms timeout = ms(5000));
  bool wait_for_raw(const std::string& bytes, ms timeout = ms(5000));
  std::optional<int> wait_exit(ms timeout = ms(5000));
  void hang_up();  // the caller drops

  // After the program has ended: the board writes to its copy of the
  // connection, and the caller reads what arrives within the time.
  std::string board_says(const std::string& text, ms timeout = ms(2000));

  EmulatedTerminal& screen() { return screen_; }
  const std::string& raw() const { return raw_; }  // what reached the caller, telnet and all

 private:
  void pump(ms timeout);

  EmulatedTerminal screen_;
  int caller_ = -1;
  int board_ = -1;  // the board's own copy of the accepted socket
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string raw_;
  std::string pending_;  // an unfinished telnet command from the program
};

// The program's output as a telnet client shows it: commands taken out,
// IAC IAC made one FF. `pending` keeps a command split across reads.
std::string strip_telnet(std::string_view bytes, std::string& pending);
