#include "connection/transport.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "connection/signal_notices.hpp"

namespace {

using std::chrono::milliseconds;

termios raw_from(const termios& saved) {
  termios raw = saved;
  // clang-format off
  raw.c_iflag &= ~(BRKINT   // a break condition is no signal
                 | ICRNL    // CR stays CR: Enter is decoded here
                 | INLCR | IGNCR
                 | ISTRIP   // keep the eighth bit of UTF-8 and CP437
                 | IXON     // Ctrl+S and Ctrl+Q are characters, no flow control
                 | PARMRK | INPCK);
  raw.c_oflag &= ~OPOST;    // bytes go out as sent
  raw.c_lflag &= ~(ECHO | ECHONL
                 | ICANON   // no line buffering
                 | ISIG     // Ctrl+C, Ctrl+\ and Ctrl+Z are keys, not signals
                 | IEXTEN); // Ctrl+V is a key
  // clang-format on
  raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

int milliseconds_until(Transport::Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Transport::Clock::now());
  return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

// What the caller is on, from both descriptors: a question to the terminal
// needs an answer to come back the way it went.
Transport::Line line_of(int in_fd, int out_fd) {
  auto kind = [](int fd) {
    struct stat status {};
    if (Transport::is_terminal(fd)) return Transport::Line::terminal;
    if (fstat(fd, &status) != 0) return Transport::Line::file;
    if (S_ISSOCK(status.st_mode)) return Transport::Line::socket;
    if (S_ISFIFO(status.st_mode)) return Transport::Line::pipe;
    return Transport::Line::file;
  };
  auto in = kind(in_fd), out = kind(out_fd);
  if (in == Transport::Line::file || out == Transport::Line::file) return Transport::Line::file;
  if (in == Transport::Line::socket || out == Transport::Line::socket)
    return Transport::Line::socket;
  if (in == Transport::Line::pipe || out == Transport::Line::pipe) return Transport::Line::pipe;
  return Transport::Line::terminal;
}

}  // namespace

bool Transport::is_terminal(int fd) { return isatty(fd) != 0; }

Transport::Transport(const Connection& connection, const RunLimits& limits, std::string reset)
    : connection_(connection),
      stall_limit_(std::chrono::duration_cast<milliseconds>(limits.stall)) {
  notices::make_wake_pipe();
  line_ = line_of(connection_.in_fd, connection_.out_fd);
  console_ = line_ == Line::terminal;
  bool input_terminal = is_terminal(connection_.in_fd);
  saved_flags_ = fcntl(connection_.out_fd, F_GETFL);
  if (saved_flags_ < 0) saved_flags_ = 0;
  run_flags_ = saved_flags_ | O_NONBLOCK;
  if (input_terminal && tcgetattr(connection_.in_fd, &saved_modes_) == 0) {
    raw_modes_ = raw_from(saved_modes_);
    modes_saved_ = true;
  }
  set_reset(std::move(reset));
  if (modes_saved_) tcsetattr(connection_.in_fd, TCSANOW, &raw_modes_);
  fcntl(connection_.out_fd, F_SETFL, run_flags_);
  if (line_ == Line::socket) {
    // Urgent data (a telnet client's Synch) is read in line, so that no data byte is lost to it.
    int on = 1;
    setsockopt(connection_.in_fd, SOL_SOCKET, SO_OOBINLINE, &on, sizeof on);
  }
}

void Transport::set_reset(std::string reset) {
  notices::set_terminal(connection_.in_fd, connection_.out_fd,
                        modes_saved_ ? &saved_modes_ : nullptr, &raw_modes_, reset.data(),
                        reset.size(), saved_flags_, run_flags_);
}

Transport::~Transport() {
  // The reset bytes go out on every way out; a terminal that is gone, or
  // one that takes nothing now, is not waited for.
  notices::restore_terminal();
  notices::clear_terminal();
  if (connection_.close_at_end) close(connection_.in_fd);
}

void Transport::send(std::string_view bytes, Receiver& receiver, bool urgent) {
  auto stalled_since = Clock::now();
  bool oob = urgent && line_ == Line::socket;
  while (!bytes.empty() && !write_failed_) {
    // The urgent byte on its own, marked so; the rest as it is.
    bool urgent_now = oob && bytes.size() == 1;
    std::size_t length = oob && !urgent_now ? bytes.size() - 1 : bytes.size();
    ssize_t n = urgent_now ? ::send(connection_.out_fd, bytes.data(), 1, MSG_OOB | MSG_NOSIGNAL)
                           : ::write(connection_.out_fd, bytes.data(), length);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      stalled_since = Clock::now();
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      write_failed_ = true;  // EPIPE, EIO: the caller hung up
      return;
    }
    // A hang-up, termination or break signal while the caller's side takes
    // nothing ends the run now, as a hang-up; what is left to send is dropped.
    if (notices::hang_up() || notices::break_pending()) {
      write_failed_ = true;
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    // Past the run's time nothing waits: the rest is dropped, and the run's
    // limit ends it.
    if (write_deadline_ && Clock::now() >= *write_deadline_) return;
    std::size_t room = receiver.room();
    bool input_open = !end_of_input_ && !read_failed_ && room > 0;
    pollfd fds[3] = {{notices::wake_fd(), POLLIN, 0},
                     {connection_.out_fd, POLLOUT, 0},
                     {connection_.in_fd,
                      static_cast<short>(line_ == Line::socket ? POLLIN | POLLPRI : POLLIN), 0}};
    int ms = milliseconds_until(stalled_since + stall_limit_);
    if (ms == 0) {
      write_failed_ = true;
      return;
    }
    if (write_deadline_) ms = std::min(ms, std::max(1, milliseconds_until(*write_deadline_)));
    if (poll(fds, input_open ? 3 : 2, ms) < 0 && errno != EINTR) {
      write_failed_ = true;
      return;
    }
    if (fds[0].revents & POLLIN) notices::drain();
    if (fds[2].revents & POLLPRI) urgent_pending_ = true;
    if (input_open && (fds[2].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) &&
        read_available(receiver, room)) {
      stalled_since = Clock::now();  // a caller who still types is there
    }
    if (receiver.output_aborted()) return;  // the rest is not to be sent
  }
}

bool Transport::read_available(Receiver& receiver, std::size_t most) {
  // Urgent data read in line (a telnet client's Synch): a read stops at its
  // mark, so what comes ahead of the mark is told apart.
  bool before_mark = false;
  if (urgent_pending_) {
    int at_mark = 0;
    if (ioctl(connection_.in_fd, SIOCATMARK, &at_mark) == 0 && !at_mark) {
      before_mark = true;
    } else {
      urgent_pending_ = false;
    }
  }
  char buffer[4096];
  std::size_t asked = std::min(sizeof buffer, most);
  ssize_t n = ::read(connection_.in_fd, buffer, asked);
  last_read_full_ = n > 0 && static_cast<std::size_t>(n) == asked;
  if (n > 0) {
    return receiver.received(std::string_view(buffer, static_cast<std::size_t>(n)), Clock::now(),
                             before_mark);
  }
  if (n == 0) {
    end_of_input_ = true;
  } else if (errno != EINTR && errno != EAGAIN) {
    read_failed_ = true;  // EIO once the terminal is gone
  }
  return false;
}

void Transport::receive(milliseconds timeout, Receiver& receiver) {
  pollfd fds[2] = {{notices::wake_fd(), POLLIN, 0},
                   {connection_.in_fd,
                    static_cast<short>(line_ == Line::socket ? POLLIN | POLLPRI : POLLIN), 0}};
  // After the end of the input only the notices are waited for.
  nfds_t count = end_of_input_ || read_failed_ ? 1 : 2;
  int ms = static_cast<int>(std::min<milliseconds::rep>(timeout.count(), 60000));
  last_read_full_ = false;
  if (poll(fds, count, ms) <= 0) return;
  if (fds[0].revents & POLLIN) notices::drain();
  if (count == 2 && (fds[1].revents & POLLPRI)) urgent_pending_ = true;
  if (count == 2 && (fds[1].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)))
    read_available(receiver, std::numeric_limits<std::size_t>::max());
}

bool Transport::hung_up() const { return notices::hang_up() || write_failed_ || read_failed_; }

WindowSize Transport::system_window() const {
  winsize size{};
  if (ioctl(connection_.out_fd, TIOCGWINSZ, &size) == 0 ||
      ioctl(connection_.in_fd, TIOCGWINSZ, &size) == 0) {
    return {size.ws_col, size.ws_row};
  }
  return {};
}

std::optional<milliseconds> Transport::system_round_trip() const {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (line_ != Line::socket ||
      getsockopt(connection_.in_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
      info.tcpi_rtt == 0) {
    return std::nullopt;
  }
  return std::chrono::duration_cast<milliseconds>(std::chrono::microseconds(info.tcpi_rtt));
}
