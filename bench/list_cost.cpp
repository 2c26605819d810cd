/*
 * Times the program's --list mode and takes its peak memory over a folder filled with generated
 * application files. The files are written once; five table listings and then one --json listing
 * read that same folder, each in a fresh child process with its output sent to /dev/null. The
 * folder is removed before the figures are returned.
 */
#include "list_cost.hpp"

#include <fcntl.h>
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

// The time runs from before the fork until the child is reaped, so process start and exit count
// too. wait4 reports the usage of this one child, with ru_maxrss in KiB on Linux.
Listing one_listing(const std::string& binary, const std::string& folder, bool json) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<const char*> argv = {binary.c_str(), "--list", folder.c_str()};
    if (json) argv.push_back("--json");
    argv.push_back(nullptr);
    char* envp[] = {nullptr};
    execve(binary.c_str(), const_cast<char* const*>(argv.data()), envp);
    _exit(127);
  }
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          usage.ru_maxrss};
}

}  // namespace

ListCost measure_list(const std::string& binary, int count) {
  char folder[] = "/tmp/bbsapply-bench-list-XXXXXX";
  if (!mkdtemp(folder)) return {};
  for (int i = 0; i < count; ++i) {
    char name[32];
    // The leading slash joins the name to the folder: 42 gives /C0000042.APP.
    std::snprintf(name, sizeof name, "/C%07d.APP", i);
    std::ofstream file(std::string(folder) + name, std::ios::binary);
    for (int line = 0; line < 18; ++line) {
      file << labels[line] << (line == 0 ? "c" + std::to_string(i) : "an answer of some length, " + std::to_string(line))
           << "\r\n";
    }
  }
  ListCost cost;
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    Listing table = one_listing(binary, folder, false);
    times.push_back(table.milliseconds);
    cost.table_kib = std::max(cost.table_kib, table.peak_kib);
  }
  cost.json_kib = one_listing(binary, folder, true).peak_kib;
  std::sort(times.begin(), times.end());
  // Of five sorted times, index 2 is the median, so a single slow run barely moves it.
  cost.milliseconds = times[times.size() / 2];
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return {};
  return cost;
}
