#include "support/socket_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

std::optional<int> reap(pid_t pid, bool block) {
  int status = 0;
  if (waitpid(pid, &status, block ? 0 : WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

SocketSession::SocketSession(const std::string& folder, const char* binary) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pair[1], 0);
    dup2(pair[1], 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
    char* const argv[] = {const_cast<char*>(binary), nullptr};
    char* const envp[] = {nullptr};
    execve(binary, argv, envp);
    _exit(127);
  }
  close(pair[1]);
  socket_ = pair[0];
}

SocketSession::~SocketSession() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap(pid_, true);
  }
  if (socket_ >= 0) close(socket_);
}

void SocketSession::send(std::string_view bytes) {
  if (socket_ >= 0) [[maybe_unused]] auto n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void SocketSession::pump(ms timeout) {
  if (socket_ < 0) return;
  pollfd fd{socket_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[8192];
  ssize_t n = ::read(socket_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
}

bool SocketSession::wait_for_output(const std::string& text, ms timeout) {
  auto deadline = Clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    if (Clock::now() >= deadline) return false;
    pump(ms(20));
  }
  return true;
}

bool SocketSession::wait_for_prompt(ms timeout) { return wait_for_output("\x1b[?25h", timeout); }

std::optional<int> SocketSession::wait_exit(ms timeout) {
  auto deadline = Clock::now() + timeout;
  while (!status_ && !(status_ = reap(pid_, false))) {
    if (Clock::now() >= deadline) return std::nullopt;
    pump(ms(10));
  }
  pump(ms(10));
  return status_;
}

void SocketSession::hang_up() {
  close(socket_);
  socket_ = -1;
}
