#include "support/telnet_board.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "support/child_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

std::string strip_telnet(std::string_view bytes, std::string& pending) {
  std::string in = pending + std::string(bytes), out;
  pending.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\xFF') {
      out += in[i];
      continue;
    }
    if (i + 1 >= in.size()) {
      pending = in.substr(i);
      break;
    }
    auto command = static_cast<unsigned char>(in[i + 1]);
    if (command == 0xFF) {
      out += '\xFF';
      ++i;
    } else if (command >= 0xFB && command <= 0xFE) {
      if (i + 2 >= in.size()) {
        pending = in.substr(i);
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return out;
}

TelnetBoard::TelnetBoard(const std::string& folder, const char* binary, Start start, int minutes_left,
                         int node, const std::function<void()>& before_exec) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("listen");
  }
  caller_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(caller_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("connect");
  board_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (board_ < 0) throw std::runtime_error("accept");

  std::string drop_path = folder + "/door32.sys";
  std::ofstream(drop_path, std::ios::binary)
      << "2\r\n" << board_ << "\r\n115200\r\nTest Board 1.0\r\n7\r\nJane Doe\r\njdoe\r\n20\r\n"
      << minutes_left << "\r\n1\r\n" << node << "\r\n";
  pid_ = fork();
  if (pid_ == 0) {
    int null = open("/dev/null", O_RDWR);
    if (start == Start::door) {
      fcntl(board_, F_SETFD, 0);  // the door inherits the caller's socket
      dup2(null, 0);
      dup2(null, 1);
    } else {
      dup2(board_, 0);
      dup2(board_, 1);
    }
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::string drop = "door32.sys";
    char* const door_argv[] = {const_cast<char*>(binary), const_cast<char*>("-d"), drop.data(), nullptr};
    char* const unit_argv[] = {const_cast<char*>(binary), nullptr};
    char* const envp[] = {nullptr};
    if (before_exec) before_exec();
    execve(binary, start == Start::door ? door_argv : unit_argv, envp);
    _exit(127);
  }
}

TelnetBoard::~TelnetBoard() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap_child(pid_, true);
  }
  if (caller_ >= 0) close(caller_);
  if (board_ >= 0) close(board_);
}

void TelnetBoard::send(std::string_view bytes) {
  if (caller_ < 0) return;
  [[maybe_unused]] auto n = ::send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void TelnetBoard::pump(ms timeout) {
  if (caller_ < 0) return;
  pollfd fd{caller_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[8192];
  ssize_t n = ::read(caller_, buffer, sizeof buffer);
  if (n <= 0) return;
  std::string_view got(buffer, static_cast<std::size_t>(n));
  raw_.append(got);
  screen_.feed(strip_telnet(got, pending_));
}

bool TelnetBoard::wait_for_text(int row, const std::string& text, ms timeout) {
  return pump_until([&] { return screen_.row_text(row).find(text) != std::string::npos; }, timeout,
                    [&] { pump(ms(20)); });
}

bool TelnetBoard::wait_for_raw(const std::string& bytes, ms timeout) {
  return pump_until([&] { return raw_.find(bytes) != std::string::npos; }, timeout, [&] { pump(ms(20)); });
}

std::optional<int> TelnetBoard::wait_exit(ms timeout) {
  return pump_until_exit(pid_, status_, timeout, [&] { pump(ms(10)); });
}

void TelnetBoard::hang_up() {
  close(caller_);
  caller_ = -1;
}

std::string TelnetBoard::board_says(const std::string& text, ms timeout) {
  [[maybe_unused]] auto n = ::send(board_, text.data(), text.size(), MSG_NOSIGNAL);
  std::size_t mark = raw_.size();
  auto deadline = Clock::now() + timeout;
  while (raw_.size() - mark < text.size() && Clock::now() < deadline) pump(ms(20));
  return raw_.substr(mark);
}
