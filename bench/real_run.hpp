#pragma once
#include <string>
#include <vector>

#include "screen_snapshot.hpp"

// A whole application of the real program, as its caller's terminal sees
// it: on a pseudo-terminal of 80 x 25, or on a loopback TCP connection
// with a telnet client that agrees to everything, each in front of a
// terminal emulator (libvterm) that answers the program's questions. The
// terminal is a UTF-8 one or an 8-bit CP437 one (each byte from 80 hex up
// shown as its CP437 glyph). The keys go one at a time, each once the
// output of the one before has settled; the sign-off runs three passes
// before its key.
enum class CallerLine { terminal, telnet };

// What one key (or the start, or a sign-off pass) brought.
struct RunStep {
  std::string phase;
  bool typed_at_end = false;
  long bytes = 0;  // every byte the caller got: the screen, the questions, telnet's commands
  Snapshot screen;  // once the output settled
  int visibility_changes = 0;  // the cursor shown or hidden on the way there
  int shape_changes = 0;
};

struct WholeRun {
  std::vector<RunStep> steps;
  long bytes = 0;
  int sign_off_passes = 0;
  std::string fault;  // what went wrong, empty when the run went through
};

WholeRun run_whole_form(const std::string& binary, const std::string& board, CallerLine line, bool cp437);
