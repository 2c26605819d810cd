/*
 * Runs a program as a child whose standard input and output reach the test through a socket pair
 * or two pipes. The constructor forks and keeps the parent's ends; pump() reads what has come,
 * adds it to the output, feeds the emulator and writes the emulator's replies back. The waiting
 * methods do the pumping, so between waits nothing is read or answered.
 */
#include "support/socket_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_arguments.hpp"

#include <stdexcept>

SocketSession::SocketSession(const std::string& folder, const char* binary, bool pipes,
                             const std::vector<std::string>& arguments, bool answers)
    : answers_(answers) {
  int pair[2], in[2] = {-1, -1};
  if (pipes) {
    // Here `pair` carries the program's output and `in` its input; pair[0] is the end the test
    // reads in either mode.
    if (pipe2(pair, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  } else if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    throw std::runtime_error("socketpair");
  }
  pid_ = fork();
  if (pid_ == 0) {
    // The copies on 0 and 1 survive the exec, while the close-on-exec originals go; a leftover
    // in[1] in the child would keep its own input from ever ending.
    dup2(pipes ? in[0] : pair[1], 0);
    dup2(pair[1], 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<std::string> words = program_arguments(arguments);
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    char* const envp[] = {nullptr};
    execve(binary, argv.data(), envp);
    _exit(127);
  }
  // While the parent held this end, reading the output could never reach end of file.
  close(pair[1]);
  socket_ = pair[0];
  if (pipes) {
    close(in[0]);
    input_ = in[1];
  } else {
    input_ = socket_;
  }
}

SocketSession::~SocketSession() {
  // A known status means the child has been reaped, and its pid may by then belong to another
  // process.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap_child(pid_, true);
  }
  // Over a socket both members are the same descriptor, to be closed once.
  if (input_ >= 0 && input_ != socket_) close(input_);
  if (socket_ >= 0) close(socket_);
}

void SocketSession::send(std::string_view bytes) {
  if (input_ < 0) return;
  // Writing to a program that has ended then returns an error instead of killing the test. The
  // setting holds for the whole process.
  signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] auto n = ::write(input_, bytes.data(), bytes.size());
}

void SocketSession::pump(ms timeout) {
  if (socket_ < 0) return;
  pollfd fd{socket_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[8192];
  ssize_t n = ::read(socket_, buffer, sizeof buffer);
  if (n <= 0) return;
  output_.append(buffer, static_cast<std::size_t>(n));
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  std::string replies = screen_.take_replies();
  if (answers_ && !replies.empty()) send(replies);
}

bool SocketSession::wait_for_output(const std::string& text, ms timeout) {
  return pump_until([&] { return output_.find(text) != std::string::npos; }, timeout, [&] { pump(ms(20)); });
}

bool SocketSession::wait_for_prompt(ms timeout) { return wait_for_output("\x1b[?25h", timeout); }

std::optional<int> SocketSession::wait_exit(ms timeout) {
  return pump_until_exit(pid_, status_, timeout, [&] { pump(ms(10)); });
}

void SocketSession::hang_up() {
  if (input_ != socket_) {
    close(input_);  // end of file on the program's input; its output is still read
  } else {
    close(socket_);
    // With both members at -1, later calls of pump() and send() return at once.
    socket_ = -1;
  }
  input_ = -1;
}
