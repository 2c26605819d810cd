#pragma once
#include <termios.h>

#include <cstddef>

// The signals the program takes as notices, and what they mean:
//   SIGINT, SIGQUIT          Ctrl+Break (a board or a user's kill)
//   SIGHUP, SIGTERM and every other signal whose default would end the
//   process without a core of our making (SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
//   SIGVTALRM, SIGPROF, SIGPWR, SIGSYS, SIGTRAP, and SIGXFSZ sent by another
//   process)                 a hang-up: the run ends with every answer on disk
//   SIGTSTP, SIGCONT         the terminal is handed back and taken again
//   SIGWINCH                 the window changed: its size is read again
//   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT
//                            fatal: the terminal is restored, then the default
// SIGPIPE is ignored (a write error is a hang-up) and so is SIGXFSZ raised by
// our own write past the file-size limit (the write reports it instead).
//
// The handlers only record and wake the waiting poll through a pipe; the one
// exception is the stop and fatal path, which restores the terminal with
// async-signal-safe calls.
namespace notices {

// Installs every handler at once, with the signals blocked meanwhile. Call
// first thing in main; make_wake_pipe() once descriptors 0 to 2 are open.
void install();
void make_wake_pipe();

// The descriptor that becomes readable when a notice arrives; drain() empties it.
int wake_fd();
void drain();

bool take_break();
bool break_pending();
bool hang_up();
bool take_redraw();
bool take_window_change();

// What the stop and fatal paths restore: the terminal's saved modes (when
// `modes` is not null), the reset bytes written to `out_fd`, and the file
// status flags of `out_fd`. Everything is copied.
void set_terminal(int in_fd, int out_fd, const termios* modes, const termios* raw_modes,
                  const char* reset, std::size_t reset_length, int out_flags, int run_flags);
void clear_terminal();
// The restore the stop and fatal paths do; async-signal-safe.
void restore_terminal();

}  // namespace notices
