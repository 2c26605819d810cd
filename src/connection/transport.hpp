#pragma once
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "run/run_limits.hpp"
#include "terminal/window_size.hpp"

// Which descriptors carry the caller's connection, and how.
struct Connection {
  int in_fd = 0;
  int out_fd = 1;
  bool telnet = false;        // the caller speaks telnet (a TCP socket)
  bool close_at_end = false;  // a descriptor of our own (a door's socket): closed, never shut down
};

// The caller's connection at the level of its descriptors: a terminal, a
// pipe or a socket. It is the one owner of the terminal's modes: when the
// input is a terminal it is put in raw mode, the output is written without
// blocking, and both are restored on every way out (the destructor, a stop
// with SIGTSTP, a fatal signal). It knows nothing of what the bytes mean.
class Transport {
 public:
  using Clock = std::chrono::steady_clock;

  // What the transport read, handed on as it arrives.
  class Receiver {
   public:
    virtual ~Receiver() = default;
    // `before_urgent_mark`: the bytes came ahead of the mark of urgent data.
    // True when they held keys the caller typed (not only what its client
    // says of itself: negotiations, window reports).
    virtual bool received(std::string_view bytes, Clock::time_point at,
                          bool before_urgent_mark) = 0;
    // What was read while a write waited asked for the rest of it to be dropped.
    virtual bool output_aborted() { return false; }
    // While a write waits, how many more bytes may be read (none: 0): what
    // was read is held until the write is done, within a bound.
    virtual std::size_t room() const { return std::numeric_limits<std::size_t>::max(); }
  };

  // Output that cannot drain for `limits.stall` while the caller sends
  // nothing means the caller is gone. `reset` is what brings the
  // terminal's modes back on every way out (escape sequences, for a
  // terminal that takes them).
  explicit Transport(const Connection& connection, const RunLimits& limits = {},
                     std::string reset = {});
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Sends all of `bytes` (the last one as urgent data, on a socket, with
  // `urgent`); while the output cannot drain, what the caller sends
  // meanwhile goes to `receiver` (as long as it wants more). A write that
  // cannot drain is given up: at the stall limit from its last progress or
  // the caller's last key (a hang-up), at the write deadline (what is left
  // is dropped; the run's own limit ends it), at once on a hang-up,
  // termination or break signal.
  void send(std::string_view bytes, Receiver& receiver, bool urgent = false);
  // No write waits past this (the end of the run's time).
  void set_write_deadline(std::optional<Clock::time_point> deadline) { write_deadline_ = deadline; }
  // Waits up to `timeout` for input or a notice; what is read goes to
  // `receiver`.
  void receive(std::chrono::milliseconds timeout, Receiver& receiver);

  // What brings the terminal's modes back, once it is known better (the
  // start found what the terminal takes).
  void set_reset(std::string reset);

  bool end_of_input() const { return end_of_input_; }
  // The last read filled its buffer: more may wait.
  bool last_read_full() const { return last_read_full_; }
  // Hang-up: SIGHUP, SIGTERM, or a read or write error on the connection.
  bool hung_up() const;
  bool is_console() const { return console_; }

  // What the caller is on. A terminal, a socket and a pipe can answer a
  // question to the terminal; a file or /dev/null cannot.
  enum class Line { terminal, socket, pipe, file };
  Line line() const { return line_; }
  // Whether a descriptor is a terminal: the one place the system is asked.
  static bool is_terminal(int fd);
  // The window's size as the system reports it (a pseudo-terminal's); 0 x 0
  // when it reports none.
  WindowSize system_window() const;
  // The system's estimate of a TCP connection's round trip.
  std::optional<std::chrono::milliseconds> system_round_trip() const;

 private:
  // Reads what the connection has now, at most `most` bytes; true when it
  // held keys the caller typed (false too at the end of the input or on an
  // error).
  bool read_available(Receiver& receiver, std::size_t most);

  Connection connection_;
  std::chrono::milliseconds stall_limit_;
  std::optional<Clock::time_point> write_deadline_;
  Line line_ = Line::file;
  bool console_ = false;
  bool end_of_input_ = false;
  bool last_read_full_ = false;
  bool write_failed_ = false;
  bool read_failed_ = false;
  bool urgent_pending_ = false;  // urgent data has come whose mark is not read yet
  termios saved_modes_{};
  int run_flags_ = 0;
  termios raw_modes_{};
  bool modes_saved_ = false;
  int saved_flags_ = 0;
};
