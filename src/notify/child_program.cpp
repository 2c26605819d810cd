/*
 * Runs one program to its end under a single deadline. The input goes through a pipe to its
 * standard input, the pipe is closed so that the program sees the end, and then its exit is waited
 * for. Each way to fail becomes a ChildResult with words for the sysop.
 */
#include "notify/child_program.hpp"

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
  // Never negative: poll would take a negative time as waiting without end.
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Writes the input into the pipe as the program reads it; false when
// the program stopped reading, or the time ran out.
bool feed(int pipe_fd, std::string_view input, Clock::time_point deadline) {
  while (!input.empty()) {
    ssize_t n = write(pipe_fd, input.data(), input.size());
    if (n > 0) {
      input.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN means the pipe is full, as its write end does not block; poll then waits for room,
    // with the time left worked out anew each round.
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
    // Returns 0 at once while the program still runs, so the deadline is looked at about every 10
    // ms.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) {
      in_time = false;
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait may block; it collects the ended program, which
      // would otherwise stay as a zombie.
      waitpid(pid, &status, 0);
      return status;
    }
    usleep(10000);
  }
}

// Ours, with `added` in place of any of the same names.
std::vector<std::string> environment_with(const std::vector<std::string>& added) {
  std::vector<std::string> out;
  for (char** each = environ; *each; ++each) {
    std::string_view entry = *each;
    // The "=" is part of the name compared, so an added "PATH=..." replaces PATH but leaves a
    // PATH_EXTRA alone.
    std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& mine : added) replaced = replaced || mine.starts_with(name);
    if (!replaced) out.emplace_back(entry);
  }
  out.insert(out.end(), added.begin(), added.end());
  return out;
}

}  // namespace

ChildResult run_child_program(const std::vector<std::string>& words,
                              const std::vector<std::string>& environment, std::string_view input,
                              std::chrono::seconds most) {
  // `words` must not be empty. The first is used as a path as it stands: posix_spawn does not
  // search PATH.
  const std::string& program = words.front();
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0)
    return {false, -1, std::string("no pipe: ") + std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on descriptor 0 stays open in the program, while both pipe descriptors close on exec.
  // A write end left open there would keep the program from ever seeing the end of its input.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  // Its standard output is ours for its words: ours is standard error's.
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // envp points into these strings, so they must stay unchanged until the program is started.
  std::vector<std::string> names = environment_with(environment);
  std::vector<char*> envp;
  envp.reserve(names.size() + 1);
  for (std::string& each : names) envp.push_back(each.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the read end would keep the pipe with a reader even after the program is gone.
  close(pipe_fds[0]);
  if (started != 0) {
    close(pipe_fds[1]);
    // posix_spawn returns the error number itself, so errno is not used here.
    return {false, -1, program + " could not be started: " + std::strerror(started)};
  }
  // One deadline for both steps: time spent feeding is taken from the time to finish.
  auto deadline = Clock::now() + most;
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  bool fed = feed(pipe_fds[1], input, deadline);
  // Must come before the wait: a program that reads to the end of its input would not finish while
  // this is open.
  close(pipe_fds[1]);
  bool in_time = true;
  int status = wait_for(pid, deadline, in_time);
  // Asked first, as a program killed at the deadline would otherwise be told as ended by a signal.
  if (!in_time)
    return {false, -1,
            program + " took longer than " + std::to_string(most.count()) + " s and was stopped"};
  if (status < 0) return {false, -1, program + ": " + std::strerror(errno)};
  if (WIFSIGNALED(status))
    return {false, -1, program + " was ended by signal " + std::to_string(WTERMSIG(status))};
  int exit_status = WEXITSTATUS(status);
  if (exit_status != 0)
    return {false, exit_status, program + " exited with status " + std::to_string(exit_status)};
  // Exit status 0 is not enough if part of the input was left unread; a nonzero status was told
  // before this, as it says more.
  if (!fed) return {false, 0, program + " did not read the whole message"};
  return {true, 0, {}};
}
