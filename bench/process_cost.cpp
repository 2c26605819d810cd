/*
 * Measures what the program costs as a running process: CPU time per key, system calls per key and
 * peak memory. The first two type into a PtyRun, which starts the program on a pseudo-terminal,
 * reads its first screen and ends it when it goes out of scope; their figures come from /proc and
 * from strace while it still runs. Peak memory is taken on pipes instead, with the keys written at
 * once. read_some is the shared way of waiting for output, and -1 marks a failed measurement.
 */
#include "process_cost.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "key_script.hpp"

namespace {

// Reads what `fd` has within `timeout_ms` into `out`; false when nothing came.
bool read_some(int fd, std::string& out, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[8192];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  // End of file and read errors count as nothing too; a terminal's master end gives an error once
  // the program has gone.
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// The pointers borrow from `command`, which must outlive the exec.
std::vector<char*> argv_of(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The program on a pseudo-terminal of 80 x 25 in a scratch folder of its
// own, its first screen read; ended (and its folder removed) with it.
struct PtyRun {
  char folder[40] = "/tmp/bbsapply-bench-pty-XXXXXX";
  int master = -1;
  pid_t pid = -1;
  std::string shown;

  explicit PtyRun(const std::vector<std::string>& command) {
    if (!mkdtemp(folder)) return;
    winsize size{25, 80, 0, 0};
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      if (chdir(folder) != 0) _exit(126);
      auto argv = argv_of(command);
      char* envp[] = {nullptr};
      execve(argv[0], argv.data(), envp);
      _exit(127);
    }
    read_some(master, shown, 2000);  // the first screen
    while (read_some(master, shown, 50)) {
    }
  }
  ~PtyRun() {
    int status = 0;
    // Reading goes on while waiting, so a program with output left to write isn't stuck on a full
    // terminal. Once this loop has reaped the child, the waitpid below returns -1 rather than 0
    // and nothing is killed.
    for (int i = 0; pid > 0 && i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) read_some(master, shown, 10);
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (master >= 0) close(master);
    std::string cleanup = std::string("rm -rf ") + folder;
    [[maybe_unused]] int removed = system(cleanup.c_str());
  }
  // One key, and what it brought, waited for.
  bool type(char key) {
    // False only when the key can't be written; a key that brings nothing still counts, after two
    // seconds.
    if (::write(master, &key, 1) != 1) return false;
    read_some(master, shown, 2000);
    while (read_some(master, shown, 1)) {
    }
    return true;
  }
  double cpu_ns() const {
    double nanoseconds = -1;
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    schedstat >> nanoseconds;
    return nanoseconds;
  }
};

}  // namespace

double cpu_per_key_us(const std::vector<std::string>& command) {
  PtyRun run(command);
  if (run.pid < 0) return -1;
  std::string keys = all_application_keys() + "x";
  double steady_ns = 0;
  long steady = 0;
  for (char key : keys) {
    double before = run.cpu_ns();
    if (!run.type(key)) return -1;
    if (key == '\r' || key == 'x') continue;
    // type() returns once the output has settled, so the difference holds the work for this key.
    steady_ns += run.cpu_ns() - before;
    ++steady;
  }
  return steady > 0 ? steady_ns / 1e3 / static_cast<double>(steady) : -1;
}

Spread cpu_per_key_spread(const std::vector<std::string>& command, int runs) {
  std::vector<double> each;
  for (int i = 0; i < runs; ++i) each.push_back(cpu_per_key_us(command));
  std::sort(each.begin(), each.end());
  // A failed run is -1 and sorts to the front, so one failure fails the whole spread.
  if (each.empty() || each.front() < 0) return {};
  return {each.front(), each[each.size() / 2]};
}

double calls_per_key(const std::vector<std::string>& command, int keys) {
  PtyRun run(command);
  if (run.pid < 0) return -1;
  std::string counted = std::string(run.folder) + ".strace";
  pid_t tracer = fork();
  if (tracer == 0) {
    std::string pid = std::to_string(run.pid);
    execlp("strace", "strace", "-c", "-q", "-o", counted.c_str(), "-p", pid.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Attached once the kernel says the program is traced.
  for (int i = 0; i < 200; ++i) {
    std::ifstream status("/proc/" + std::to_string(run.pid) + "/status");
    std::string line;
    bool traced = false;
    while (std::getline(status, line)) {
      if (line.rfind("TracerPid:", 0) == 0) traced = std::stol(line.substr(10)) != 0;
    }
    if (traced) break;
    usleep(10000);
  }
  usleep(50000);
  for (int i = 0; i < keys; ++i) run.type('a');
  // SIGINT makes strace detach and write its summary; the wait below lets it finish before the
  // file is read.
  kill(tracer, SIGINT);
  waitpid(tracer, nullptr, 0);
  std::ifstream summary(counted);
  double calls = -1;
  for (std::string line; std::getline(summary, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // The fourth word of the total row is taken as the call count: 90 there for 30 keys gives 3.
    if (fields.size() >= 4 && fields.back() == "total") calls = std::stod(fields[3]);
  }
  unlink(counted.c_str());
  return calls >= 0 ? calls / keys : -1;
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
  // Were the child to keep this write end, it would never see its own input end.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, folder);
  auto argv = argv_of(command);
  char* envp[] = {nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // Likewise the parent's copy of out[1] has to go, or reading out[0] would never reach the end.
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
      // Read before the last key is sent, since an ended process has no VmHWM line.
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
      }
    }
    [[maybe_unused]] auto n = ::write(in[1], "x", 1);
    close(in[1]);
    std::string rest;
    // Drained to the end, or to a second of silence, before the wait, so that a full pipe doesn't
    // hold the program up.
    while (read_some(out[0], rest, 1000)) {
    }
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return -1;
  return peak;
}
