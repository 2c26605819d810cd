#include "console/posix_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "console/escape_sequences.hpp"

namespace {

std::atomic<bool> break_notice{false};
std::atomic<bool> hangup_notice{false};
std::atomic<bool> redraw_notice{false};
int wake_read_fd = -1;
int wake_write_fd = -1;

// The terminal's modes as found, and the raw modes we run in.
termios saved_modes{};
termios raw_modes{};
bool modes_saved = false;

// Written to the terminal on every way out; built before any signal can come.
char restore_bytes[64];
std::size_t restore_length = 0;

constexpr int notice_signals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGCONT};
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void wake() {
  char byte = 0;
  [[maybe_unused]] auto n = ::write(wake_write_fd, &byte, 1);
}

// Async-signal-safe: write and tcsetattr only; errors of a hung-up terminal are ignored.
void restore_terminal() {
  if (!modes_saved) return;
  [[maybe_unused]] auto n = ::write(STDOUT_FILENO, restore_bytes, restore_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

void enter_raw_mode() {
  if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
}

void on_notice(int signal_number) {
  int saved_errno = errno;
  switch (signal_number) {
    case SIGINT:
    case SIGQUIT:
      break_notice = true;  // they stand for Ctrl+Break
      break;
    case SIGHUP:
    case SIGTERM:
      hangup_notice = true;
      break;
    case SIGTSTP: {
      // Hand the terminal back as it was, stop, and take it again on SIGCONT.
      restore_terminal();
      struct sigaction stop {};
      stop.sa_handler = SIG_DFL;
      sigaction(SIGTSTP, &stop, nullptr);
      sigset_t unblock;
      sigemptyset(&unblock);
      sigaddset(&unblock, SIGTSTP);
      sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
      raise(SIGTSTP);
      struct sigaction again {};
      again.sa_handler = on_notice;
      sigemptyset(&again.sa_mask);
      sigaction(SIGTSTP, &again, nullptr);
      enter_raw_mode();
      redraw_notice = true;
      break;
    }
    case SIGCONT:
      enter_raw_mode();
      redraw_notice = true;
      break;
  }
  wake();
  errno = saved_errno;
}

void on_fatal(int signal_number) {
  restore_terminal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

PosixTerminal::PosixTerminal() {
  console_ = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  int fds[2];
  if (pipe(fds) == 0) {
    wake_read_fd = fds[0];
    wake_write_fd = fds[1];
    for (int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  std::string restore = esc::restore_modes();
  restore_length = std::min(restore.size(), sizeof restore_bytes);
  std::memcpy(restore_bytes, restore.data(), restore_length);

  // A write error must be seen as a hang-up, not end the process; a file
  // that reaches its size limit must report the error, not end it either.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int s : notice_signals) install(s, on_notice);
  for (int s : fatal_signals) install(s, on_fatal);

  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_modes) == 0) {
    raw_modes = saved_modes;
    // clang-format off
    raw_modes.c_iflag &= ~(BRKINT   // a break condition is no signal
                         | ICRNL    // CR stays CR: Enter is decoded here
                         | INLCR | IGNCR
                         | ISTRIP   // keep the eighth bit of UTF-8 and CP437
                         | IXON     // Ctrl+S and Ctrl+Q are characters, no flow control
                         | PARMRK | INPCK);
    raw_modes.c_oflag &= ~OPOST;    // bytes go out as sent
    raw_modes.c_lflag &= ~(ECHO | ECHONL
                         | ICANON   // no line buffering
                         | ISIG     // Ctrl+C, Ctrl+\ and Ctrl+Z are keys, not signals
                         | IEXTEN); // Ctrl+V is a key
    // clang-format on
    raw_modes.c_cflag = (raw_modes.c_cflag & ~(CSIZE | PARENB)) | CS8;
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    modes_saved = true;
    enter_raw_mode();
  }
}

PosixTerminal::~PosixTerminal() {
  if (!hung_up()) {
    if (modes_saved) {
      restore_terminal();
    } else {
      write(std::string_view(restore_bytes, restore_length));
    }
  } else if (modes_saved) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  }
  modes_saved = false;
  for (int s : notice_signals) signal(s, SIG_DFL);
  for (int s : fatal_signals) signal(s, SIG_DFL);
  if (wake_read_fd >= 0) close(wake_read_fd);
  if (wake_write_fd >= 0) close(wake_write_fd);
  wake_read_fd = wake_write_fd = -1;
}

void PosixTerminal::write(std::string_view bytes) {
  while (!bytes.empty() && !write_failed_) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // A caller's connection that stops taking bytes for this long is gone.
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, 5000) <= 0) write_failed_ = true;
    } else {
      write_failed_ = true;  // EPIPE, EIO: the caller hung up
    }
  }
}

std::string PosixTerminal::read(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{wake_read_fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  // After the end of the input only the notices are waited for.
  nfds_t count = end_of_input_ || read_failed_ ? 1 : 2;
  int ms = static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), 60000));
  if (poll(fds, count, ms) <= 0) return {};
  if (fds[0].revents & POLLIN) {
    char drain[64];
    while (::read(wake_read_fd, drain, sizeof drain) > 0) {
    }
  }
  if (count < 2 || (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return {};
  char buffer[4096];
  ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  if (n == 0) {
    end_of_input_ = true;
  } else if (errno != EINTR && errno != EAGAIN) {
    read_failed_ = true;  // EIO once the terminal is gone
  }
  return {};
}

bool PosixTerminal::hung_up() const { return hangup_notice || write_failed_ || read_failed_; }

bool PosixTerminal::take_break() { return break_notice.exchange(false); }

bool PosixTerminal::take_redraw() { return redraw_notice.exchange(false); }
