#include "process_cost.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "key_script.hpp"

namespace {

// Reads what `fd` has within `timeout_ms` into `out`; false when nothing came.
bool read_some(int fd, std::string& out, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[8192];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::vector<char*> argv_of(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

double cpu_per_key_us(const std::vector<std::string>& command) {
  char folder[] = "/tmp/bbsapply-bench-pty-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(folder) != 0) _exit(126);
    auto argv = argv_of(command);
    char* envp[] = {nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  auto cpu_ns = [&] {
    double nanoseconds = -1;
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    schedstat >> nanoseconds;
    return nanoseconds;
  };
  std::string shown;
  read_some(master, shown, 2000);  // the first screen
  while (read_some(master, shown, 50)) {
  }
  std::string keys = all_application_keys() + "x";
  double first = cpu_ns(), last = -1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i + 1 == keys.size()) last = cpu_ns();
    if (::write(master, &keys[i], 1) != 1) break;
    read_some(master, shown, 2000);
    while (read_some(master, shown, 1)) {
    }
  }
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) read_some(master, shown, 10);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return -1;
  return (last - first) / 1e3 / static_cast<double>(keys.size() - 1);
}

long peak_memory_kib(const std::vector<std::string>& command) {
  char folder[] = "/tmp/bbsapply-bench-run-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, folder);
  auto argv = argv_of(command);
  char* envp[] = {nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  long peak = -1;
  if (spawned == 0) {
    std::string keys = all_application_keys();
    if (::write(in[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size())) {
      std::string shown;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (shown.find("accepted...") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        read_some(out[0], shown, 100);
      }
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
      }
    }
    [[maybe_unused]] auto n = ::write(in[1], "x", 1);
    close(in[1]);
    std::string rest;
    while (read_some(out[0], rest, 1000)) {
    }
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return -1;
  return peak;
}
