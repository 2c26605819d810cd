#include "notify/sendmail.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Writes the message into the pipe as the program reads it; false when
// the program stopped reading, or the time ran out.
bool feed(int pipe_fd, std::string_view message, Clock::time_point deadline) {
  while (!message.empty()) {
    ssize_t n = write(pipe_fd, message.data(), message.size());
    if (n > 0) {
      message.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd wait{pipe_fd, POLLOUT, 0};
    int ready = poll(&wait, 1, milliseconds_until(deadline));
    if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
  }
  return true;
}

// The program's end, waited for until the deadline; it is killed then.
int wait_for(pid_t pid, Clock::time_point deadline, bool& in_time) {
  int status = 0;
  in_time = true;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) {
      in_time = false;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return status;
    }
    usleep(10000);
  }
}

}  // namespace

SendmailResult send_by_sendmail(const std::string& program, std::string_view message,
                                std::chrono::seconds most) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0)
    return {false, std::string("no pipe: ") + std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  // Its standard output is ours for its words: ours is standard error's.
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  const char* words[] = {program.c_str(), "-t", "-oi", nullptr};
  pid_t pid = 0;
  int started =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(words), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (started != 0) {
    close(pipe_fds[1]);
    return {false, program + " could not be started: " + std::strerror(started)};
  }
  auto deadline = Clock::now() + most;
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  bool fed = feed(pipe_fds[1], message, deadline);
  close(pipe_fds[1]);
  bool in_time = true;
  int status = wait_for(pid, deadline, in_time);
  if (!in_time)
    return {false,
            program + " took longer than " + std::to_string(most.count()) + " s and was stopped"};
  if (status < 0) return {false, program + ": " + std::strerror(errno)};
  if (WIFSIGNALED(status))
    return {false, program + " was ended by signal " + std::to_string(WTERMSIG(status))};
  if (WEXITSTATUS(status) != 0)
    return {false, program + " exited with status " + std::to_string(WEXITSTATUS(status))};
  if (!fed) return {false, program + " did not read the whole message"};
  return {true, {}};
}
