/*
 * Fills a scratch folder with made-up applications and times the program listing it, with `ls -l`
 * timed in turn beside it. Both are started by the same fork and exec with their output thrown
 * away, but only the program is traced, so that its peak memory can be read in the moment before
 * it is gone. measure_list drives it: the files first, then five alternating runs, one JSON run
 * for its memory alone, and the removal of the folder.
 */
#include "list_cost.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

const char* const labels[] = {"Handle: ", "Groups: ", "Console Copier: ", "Experience: ", "Real Name: ",
                              "Phone Number: ", "Reference #1: ", "Reference #2: ", "Reference #3: ",
                              "Newest Warez 1: ", "Newest Warez 2: ", "Newest Warez 3: ",
                              "#1 Thing to contribute: ", "#2 Thing to contribute: ", "#3 Thing to contribute: ",
                              "Comment #1: ", "Comment #2: ", "Comment #3: "};

struct Listing {
  double milliseconds;
  long peak_kib;
};

// The program's own peak resident size, read from /proc as it exits (held
// there by ptrace's exit stop): the rusage figure of a child counts the
// memory of the process it was forked from, which here is the benchmark.
long peak_at_exit(pid_t pid) {
  int status = 0;
  // A failed exec ends the child with 127 instead of stopping it, so this wait has then already
  // reaped it.
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;  // stopped at its exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long peak = -1;
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    // A ptrace event stop carries the event above the signal: SIGTRAP is 5 and PTRACE_EVENT_EXIT
    // 6, so the exit stop gives 0x605 here.
    bool exiting = (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8));
    if (exiting) {
      std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(proc, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
      }
    }
    // Signals other than the tracer's own traps are handed on, or the program would never get
    // them.
    int pass_on = exiting || WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_on)));
  }
  return peak;
}

// `argv` started with its output thrown away (and, `traced`, stopped at
// its exec for peak_at_exit); its pid.
pid_t start_quietly(std::vector<const char*> argv, const char* environment, bool traced) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    argv.push_back(nullptr);
    // With a null `environment` the list ends at once and the program gets an empty one.
    char* envp[] = {const_cast<char*>(environment), nullptr};
    // Asked for last, so that the first stop the tracer sees is the exec.
    if (traced) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(argv[0], const_cast<char* const*>(argv.data()), envp);
    _exit(127);
  }
  return pid;
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Listing one_listing(const std::string& binary, const std::string& board, const std::string& folder, bool json) {
  auto start = std::chrono::steady_clock::now();
  std::vector<const char*> argv = {binary.c_str(), "--board", board.c_str(), "--list", folder.c_str()};
  if (json) argv.push_back("--json");
  long peak = peak_at_exit(start_quietly(argv, nullptr, true));
  return {since(start), peak};
}

// `ls -l` of the folder.
double ls_listing(const std::string& folder) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = start_quietly({"/bin/ls", "-l", folder.c_str()}, "LC_ALL=C", false);
  int status = 0;
  waitpid(pid, &status, 0);
  return since(start);
}

}  // namespace

ListCost measure_list(const std::string& binary, const std::string& board, int count) {
  char folder[] = "/tmp/bbsapply-bench-list-XXXXXX";
  if (!mkdtemp(folder)) return {};
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/C%07d.APP", i);
    std::ofstream file(std::string(folder) + name, std::ios::binary);
    for (int line = 0; line < 18; ++line) {
      file << labels[line] << (line == 0 ? "c" + std::to_string(i) : "an answer of some length, " + std::to_string(line))
           << "\r\n";
    }
  }
  ListCost cost;
  std::vector<double> times, ls_times;
  for (int run = 0; run < 5; ++run) {
    Listing table = one_listing(binary, board, folder, false);
    times.push_back(table.milliseconds);
    // Starts from -1, so a failed reading never replaces a real one.
    cost.table_kib = std::max(cost.table_kib, table.peak_kib);
    ls_times.push_back(ls_listing(folder));
  }
  cost.json_kib = one_listing(binary, board, folder, true).peak_kib;
  std::sort(times.begin(), times.end());
  std::sort(ls_times.begin(), ls_times.end());
  // Five sorted times leave the median at index 2.
  cost.milliseconds = times[times.size() / 2];
  cost.ls_milliseconds = ls_times[ls_times.size() / 2];
  std::string cleanup = std::string("rm -rf ") + folder;
  // If the folder can't be removed, the figures are dropped and all stay at -1.
  if (system(cleanup.c_str()) != 0) return {};
  return cost;
}
