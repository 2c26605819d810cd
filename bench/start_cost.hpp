#pragma once
#include <string>
#include <vector>

// What the start costs each kind of caller: the time from the program's
// start to its first question (the first screen whole, the cursor shown at
// the handle), the median over several starts, beside the time a program
// that only writes the same screen takes on the same kind of line; and, for
// the two kinds the probe was first measured on, the bytes it adds and the
// time beside --charset=utf8.
struct CallerKind {
  const char* name;
  bool tcp;              // a loopback TCP connection, else a pseudo-terminal
  bool telnet_answers;   // the client answers the telnet requests (and reports a window)
  bool cursor_answers;   // the terminal answers a cursor position request
};

// The six kinds: negotiates everything; telnet whose terminal ignores cursor
// reports; a silent raw client; a raw client that answers; a local terminal;
// a local terminal that answers nothing.
const std::vector<CallerKind>& caller_kinds();

struct StartTime {
  double program_ms = -1;    // to the first question
  double reference_ms = -1;  // the same screen written by a program that does nothing else
  long screen_bytes = -1;    // what the caller's terminal got up to the first question
};

// `board` is the board file the program shows; `screen_peer` the program
// that writes a file's bytes and waits for its input to end.
StartTime measure_start_of(const std::string& binary, const std::string& board, const std::string& screen_peer,
                           const CallerKind& kind);

struct ProbeCost {
  long bytes_with_probe = 0;  // output up to the full first screen
  long bytes_without_probe = 0;
  double ms_with_probe = 0;  // the median over several starts
  double ms_without_probe = 0;
};

// The probe on a local terminal or loopback telnet, beside --charset=utf8.
ProbeCost measure_probe(const std::string& binary, const std::string& board, bool telnet);
