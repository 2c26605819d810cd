#include "echo_delay.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double bytes_a_second = 240;  // 2400 bit/s, ten bits a byte

// The caller's end of the line: it takes the program's bytes no faster
// than the line carries them.
struct SlowLine {
  int master;
  Clock::time_point since = Clock::now();
  double carried = 0;  // bytes taken since `since`
  std::string seen;

  // Takes what the line can carry within `ms`; true when `wanted` came
  // (from `from` on) by then, or, with nothing wanted, once the program has
  // sent nothing for a while.
  bool carry_until(const std::string& wanted, std::size_t from, int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    auto last = Clock::now();
    while (Clock::now() < deadline) {
      double may = std::chrono::duration<double>(Clock::now() - since).count() * bytes_a_second - carried;
      if (may < 1) {
        usleep(2000);
        continue;
      }
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) {
        // An idle line carries nothing later all the faster.
        since = Clock::now();
        carried = 0;
        if (wanted.empty() && Clock::now() - last > std::chrono::milliseconds(300)) return true;
        continue;
      }
      last = Clock::now();
      char buffer[256];
      auto take = std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(may));
      ssize_t n = ::read(master, buffer, take);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(n));
      carried += static_cast<double>(n);
      if (!wanted.empty() && seen.find(wanted, from) != std::string::npos) return true;
    }
    return false;
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

EchoDelay measure_echo_delay(const std::vector<std::string>& command) {
  char folder[] = "/tmp/bbsapply-bench-slow-XXXXXX";
  if (!mkdtemp(folder)) return {};
  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(folder) != 0) _exit(126);
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  SlowLine line{master, Clock::now(), 0, {}};
  line.carry_until("", 0, 9000);  // the first screen, at the line's pace
  EchoDelay delay;
  std::vector<double> delays, wires;
  for (const char* answer : {"Cobalt", "Night Owls", "Yes", "9", "Robin Vale"}) {
    std::string keys = std::string(answer) + "\r~";
    std::size_t from = line.seen.size();
    auto typed = Clock::now();
    if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
    if (!line.carry_until("~", from, 20000)) break;
    delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - typed).count());
    std::size_t ahead = line.seen.find('~', from) + 1 - from;
    wires.push_back(static_cast<double>(ahead) / bytes_a_second * 1000);
    if (::write(master, "\x7f", 1) != 1) break;  // the key taken back
    line.carry_until("", 0, 1500);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return {};
  if (delays.empty()) return {};
  delay.keys = static_cast<int>(delays.size());
  delay.median_ms = median(delays);
  delay.most_ms = *std::max_element(delays.begin(), delays.end());
  delay.wire_median_ms = median(wires);
  return delay;
}
