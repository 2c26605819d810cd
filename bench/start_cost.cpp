#include "start_cost.hpp"

#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "support/private_log.hpp"
#include "support/telnet_client.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The answer a UTF-8 terminal of 80 x 25 gives to each position request in
// `out` from `from` on: the far corner after a move to 999;999, one column
// on after the two-byte character, the home position otherwise.
std::string answers_to(const std::string& out, std::size_t& from) {
  std::string replies;
  for (std::size_t at; (at = out.find("\x1b[6n", from)) != std::string::npos; from = at + 4) {
    std::string before = out.substr(at >= 10 ? at - 10 : 0, at >= 10 ? 10 : at);
    if (before.size() >= 10 && before.compare(before.size() - 10, 10, "\x1b[999;999H") == 0) {
      replies += "\x1b[25;80R";
    } else if (before.size() >= 2 && before.compare(before.size() - 2, 2, "\xc3\xa9") == 0) {
      replies += "\x1b[1;2R";
    } else {
      replies += "\x1b[1;1R";
    }
  }
  return replies;
}

struct Run {
  long bytes = -1;
  double ms = -1;
};

[[noreturn]] void exec_program(const std::string& binary, bool probe, const char* folder) {
  if (chdir(folder) != 0) _exit(126);
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  std::string charset = "--charset=utf8";
  if (!probe) argv.push_back(charset.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};
  execve(binary.c_str(), argv.data(), envp);
  _exit(127);
}

// One start: the caller's end of the line is `fd`; telnet commands are
// answered when `client` is given.
Run start_once(const std::string& binary, bool telnet, bool probe) {
  char folder[] = "/tmp/bbsapply-bench-start-XXXXXX";
  if (!mkdtemp(folder)) return {};
  auto started = Clock::now();
  int caller = -1;
  pid_t pid = -1;
  if (telnet) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    started = Clock::now();
    pid = fork();
    if (pid == 0) {
      // A run on a TCP connection is logged: not into this machine's log.
      PrivateLog::keep_from_machine_log();
      dup2(accepted, 0);
      dup2(accepted, 1);
      exec_program(binary, probe, folder);
    }
    close(accepted);
  } else {
    winsize size{25, 80, 0, 0};
    started = Clock::now();
    pid = forkpty(&caller, nullptr, nullptr, &size);
    if (pid == 0) exec_program(binary, probe, folder);
  }
  TelnetClient client;
  std::string shown, data;
  std::size_t answered = 0;
  Run run;
  auto deadline = started + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    pollfd p{caller, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[8192];
    ssize_t n = ::read(caller, buffer, sizeof buffer);
    if (n <= 0) break;
    std::string_view got(buffer, static_cast<std::size_t>(n));
    std::string replies;
    shown.append(got);
    data += telnet ? client.feed(got, replies) : std::string(got);
    replies += answers_to(data, answered);
    if (!replies.empty() && ::write(caller, replies.data(), replies.size()) < 0) break;
    if (data.find("\x1b[?25h") != std::string::npos) {
      run.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      run.bytes = static_cast<long>(shown.size());
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(caller);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return {};
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

StartCost measure_start(const std::string& binary, bool telnet) {
  constexpr int starts = 21;
  StartCost cost;
  std::vector<double> with, without;
  // Alternated, so that a slow moment of the machine falls on both alike.
  for (int i = 0; i < starts; ++i) {
    Run a = start_once(binary, telnet, true);
    Run b = start_once(binary, telnet, false);
    cost.bytes_with_probe = a.bytes;
    cost.bytes_without_probe = b.bytes;
    with.push_back(a.ms);
    without.push_back(b.ms);
  }
  cost.ms_with_probe = median(with);
  cost.ms_without_probe = median(without);
  return cost;
}
