/*
 * Turns signals into atomic flags that ordinary code collects later, and hands the terminal back
 * around a stop or a fatal signal. A handler sets its flag first and then writes a byte to a pipe,
 * so a poll on the read end wakes and finds the flag already set. The stop and fatal paths work
 * from one shared terminal record, which set_terminal fills and clear_terminal disables. Until
 * that record is set, restoring and retaking the terminal do nothing.
 */
#include "connection/signal_notices.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "console/escape_sequences.hpp"

namespace notices {
namespace {

std::atomic<bool> break_notice{false};
std::atomic<bool> hangup_notice{false};
std::atomic<bool> redraw_notice{false};
std::atomic<bool> window_notice{false};
int wake_read = -1;
int wake_write = -1;

struct TerminalState {
  bool set = false;
  int in_fd = -1;
  int out_fd = -1;
  bool has_modes = false;
  termios modes{};
  termios raw_modes{};
  char reset[64]{};
  std::size_t reset_length = 0;
  int out_flags = 0;
  int run_flags = 0;
};
// Handlers read this plain struct, so it is changed with the notice signals blocked.
TerminalState terminal;
// What a stop or a fatal signal writes back is copied whole into its room.
static_assert(esc::restore_modes_most <= sizeof(TerminalState::reset));

constexpr int break_signals[] = {SIGINT, SIGQUIT};
constexpr int hangup_signals[] = {SIGHUP,    SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                                  SIGVTALRM, SIGPROF, SIGPWR,  SIGSYS,  SIGTRAP};
constexpr int other_notices[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGXFSZ};
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void wake() {
  char byte = 0;
  if (wake_write < 0) return;
  // The result is ignored: when the pipe is full the write fails, but the read end is readable
  // already.
  [[maybe_unused]] auto n = ::write(wake_write, &byte, 1);
}

void take_terminal_again() {
  if (!terminal.set) return;
  if (terminal.has_modes) tcsetattr(terminal.in_fd, TCSANOW, &terminal.raw_modes);
  fcntl(terminal.out_fd, F_SETFL, terminal.run_flags);
}

void on_notice(int number, siginfo_t* info, void*);

void install_one(int number, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  // Without SA_RESTART an interrupted read or write may fail with EINTR, which callers must
  // expect.
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

void stop_now() {
  // Hand the terminal back as it was, stop, and take it again when continued.
  restore_terminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  // SIGTSTP is blocked while its own handler runs, so without this the raise would stay pending
  // and the process would not stop here.
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);
  // Reached after the process is continued; the default action set above would otherwise stay in
  // force for the next stop.
  install_one(SIGTSTP, on_notice);
  take_terminal_again();
  redraw_notice = true;
}

void on_notice(int number, siginfo_t* info, void*) {
  // The interrupted code may be about to read errno from its own failed call.
  int saved_errno = errno;
  switch (number) {
    case SIGINT:
    case SIGQUIT:
      break_notice = true;
      break;
    case SIGTSTP:
      stop_now();
      break;
    case SIGCONT:
      take_terminal_again();
      redraw_notice = true;
      break;
    case SIGWINCH:
      window_notice = true;
      break;
    case SIGXFSZ:
      // Our own write past the file-size limit fails with EFBIG: "Disk full".
      if (info == nullptr || info->si_pid != getpid()) hangup_notice = true;
      break;
    default:
      hangup_notice = true;
  }
  wake();
  errno = saved_errno;
}

void on_fatal(int number, siginfo_t*, void*) {
  restore_terminal();
  signal(number, SIG_DFL);
  // The signal is blocked inside its handler, so the default action strikes once this handler
  // returns.
  raise(number);
}

// The fatal signals are left out: a fault raised while its signal is blocked would kill the
// process without running on_fatal.
sigset_t all_handled() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : break_signals) sigaddset(&set, s);
  for (int s : hangup_signals) sigaddset(&set, s);
  for (int s : other_notices) sigaddset(&set, s);
  return set;
}

}  // namespace

void install() {
  sigset_t blocked = all_handled();
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  signal(SIGPIPE, SIG_IGN);
  for (int s : break_signals) install_one(s, on_notice);
  for (int s : hangup_signals) install_one(s, on_notice);
  for (int s : other_notices) install_one(s, on_notice);
  for (int s : fatal_signals) install_one(s, on_fatal);
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);  // a parent may have left them blocked
}

void make_wake_pipe() {
  int fds[2];
  // Non-blocking matters at both ends: a handler must not hang on a full pipe, and drain() ends
  // when a read finds nothing. A second call keeps the first pipe.
  if (wake_read < 0 && pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read = fds[0];
    wake_write = fds[1];
  }
}

int wake_fd() { return wake_read; }

void drain() {
  char bytes[64];
  while (wake_read >= 0 && ::read(wake_read, bytes, sizeof bytes) > 0) {
  }
}

bool take_break() { return break_notice.exchange(false); }
bool break_pending() { return break_notice; }
// Unlike the take functions this does not clear its flag, so a hang-up stays in force.
bool hang_up() { return hangup_notice; }
bool take_redraw() { return redraw_notice.exchange(false); }
bool take_window_change() { return window_notice.exchange(false); }

void set_terminal(int in_fd, int out_fd, const termios* modes, const termios* raw_modes,
                  const char* reset, std::size_t reset_length, int out_flags, int run_flags) {
  TerminalState state;
  state.in_fd = in_fd;
  state.out_fd = out_fd;
  state.has_modes = modes != nullptr;
  if (modes) state.modes = *modes;
  if (raw_modes) state.raw_modes = *raw_modes;
  // Longer input is cut: 100 bytes would keep the first 64.
  state.reset_length = std::min(reset_length, sizeof state.reset);
  std::memcpy(state.reset, reset, state.reset_length);
  state.out_flags = out_flags;
  state.run_flags = run_flags;
  state.set = true;
  sigset_t blocked = all_handled(), before;
  sigprocmask(SIG_BLOCK, &blocked, &before);
  // Copied under the block so that no notice handler sees a half-written record.
  terminal = state;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void clear_terminal() {
  sigset_t blocked = all_handled(), before;
  sigprocmask(SIG_BLOCK, &blocked, &before);
  terminal.set = false;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void restore_terminal() {
  if (!terminal.set) return;
  // One attempt that cannot block; a terminal that is gone gives an error we ignore.
  fcntl(terminal.out_fd, F_SETFL, terminal.run_flags | O_NONBLOCK);
  [[maybe_unused]] auto n = ::write(terminal.out_fd, terminal.reset, terminal.reset_length);
  if (terminal.has_modes) tcsetattr(terminal.in_fd, TCSANOW, &terminal.modes);
  fcntl(terminal.out_fd, F_SETFL, terminal.out_flags);
}

}  // namespace notices
