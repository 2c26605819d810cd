#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/telnet_client.hpp"
#include "support/vterm_screen.hpp"

// A test board with one caller on a real TCP connection over the loopback.
// The board accepts the call and starts the real program on the accepted
// socket: as a door (`-d` and a DOOR32.SYS naming the socket's descriptor,
// standard input and output on /dev/null), or the way a systemd socket unit
// with Accept=yes does (the socket as standard input and output, no
// arguments). The caller is a scripted telnet client in front of a terminal
// emulator that answers the program's questions about its cursor. Every
// wait is bounded; the child is killed and reaped at the end.
class TelnetBoard {
 public:
  using ms = std::chrono::milliseconds;
  enum class Start { door, socket_unit };
  struct Options {
    Start start = Start::door;
    int minutes_left = 30;
    int node = 3;
    int emulation = 1;  // the DOOR32.SYS emulation: 0 plain ASCII, 1 ANSI
    std::function<void()> before_exec = {};  // in the child, just before the program starts
    std::vector<std::string> arguments = {};  // after the program's own
    TelnetClient::Options client = {};
    bool answers_questions = true;  // the terminal answers a cursor position request
    ms answer_delay{0};             // how long its answers take to reach the program
    // An answer in pieces, as a slow hop or a retransmission delivers it:
    // its first byte, then the rest this much later (`split_gap`), or each
    // byte this much after the one before it (`byte_gap`).
    ms answer_split_gap{0};
    ms answer_byte_gap{0};
    // What the caller sends in place of its terminal's answers (identity when empty).
    std::function<std::string(const std::string&)> answer_filter = {};
    bool utf8 = true;               // else an 8-bit (CP437) terminal
    bool byte_at_a_time = false;    // each byte the caller sends in a packet of its own
    // A caller of its own (a real telnet client, say), started with the
    // board's port before the board accepts the call; the scripted client
    // and its terminal then stay unused.
    std::function<void(int port)> call = {};
    // Another drop file, written into the folder under this name and given
    // with -d; the caller's socket is then standard input and output.
    std::string drop_name = {};
    std::string drop_text = {};
    // Standard error on the caller's socket too, as inetd gives it.
    bool error_on_connection = false;
  };

  explicit TelnetBoard(const std::string& folder) : TelnetBoard(folder, Options()) {}
  TelnetBoard(const std::string& folder, Options options);
  // The caller alone, calling a program something else offers on `port` of
  // the loopback (inetd, say); there is no door to wait for, only the
  // connection's end (wait_closed).
  TelnetBoard(int port, Options options);
  ~TelnetBoard();
  TelnetBoard(const TelnetBoard&) = delete;
  TelnetBoard& operator=(const TelnetBoard&) = delete;

  void send(std::string_view bytes);  // from the caller, as they are (telnet commands and all)
  void send_urgent(char byte);        // one byte as TCP urgent data, as a telnet Synch sends its DM
  // `bytes` in one segment, the last of them urgent (TCP's urgent pointer at it).
  void send_ending_urgent(const std::string& bytes);
  bool wait_for_text(int row, const std::string& text, ms timeout = ms(5000));
  bool wait_for_raw(const std::string& bytes, ms timeout = ms(5000));
  // Reads and answers until `done` holds or the time is up.
  bool wait_until(const std::function<bool()>& done, ms timeout = ms(5000));
  // Lets the program run for a while, the caller reading and answering.
  void pause(ms time) { wait_for_raw(std::string("\0never\0", 7), time); }
  std::optional<int> wait_exit(ms timeout = ms(5000));
  pid_t pid() const { return pid_; }  // the program's
  void hang_up();  // the caller drops
  // The caller closes its side of the connection and goes on reading (TCP's
  // half-close): the program reads the end of its input.
  void close_sending();
  // Reads and answers until the other side closes the connection.
  bool wait_closed(ms timeout = ms(5000));

  // After the program has ended: the board writes to its copy of the
  // connection, and the caller reads what arrives within the time.
  std::string board_says(const std::string& text, ms timeout = ms(2000));

  EmulatedTerminal& screen() { return screen_; }
  TelnetClient& client() { return client_; }
  const std::string& raw() const { return raw_; }  // what reached the caller, telnet and all
  std::size_t bytes_sent() const { return sent_; }   // by the caller
  // Some of what the caller sends is still on its way (a slow answer).
  bool in_flight() const { return !delayed_.empty(); }

 private:
  void pump(ms timeout);

  Options options_;
  EmulatedTerminal screen_;
  TelnetClient client_;
  int caller_ = -1;
  int board_ = -1;  // the board's own copy of the accepted socket
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string raw_;
  std::size_t sent_ = 0;
  bool closed_ = false;
  struct Delayed {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  std::vector<Delayed> delayed_;  // the terminal's answers still on their way
};
