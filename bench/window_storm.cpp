/*
 * Runs a program behind a loopback connection, sends it a burst of window-size reports and
 * measures what comes back. The child has the accepted end as its input and output, while the
 * parent plays the telnet caller on the other end. settle() runs twice: first to reach the first
 * screen, then to gather the output the burst caused. A run that does not get that far leaves both
 * figures at -1.
 */
#include "window_storm.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/telnet_client.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Reads and answers until nothing came for `quiet_ms`; the data, telnet taken out.
std::string settle(int fd, TelnetClient& client, int quiet_ms, int first_ms) {
  // first_ms bounds the wait for the first bytes, quiet_ms each wait after that. A timeout, a
  // closed connection and a failed call all end alike, with the data gathered so far.
  std::string data;
  int wait = first_ms;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, wait) <= 0) return data;
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return data;
    std::string answers;
    data += client.feed(std::string_view(buffer, static_cast<std::size_t>(n)), answers);
    if (!answers.empty() && ::write(fd, answers.data(), answers.size()) < 0) return data;
    wait = quiet_ms;
  }
}

}  // namespace

StormCost measure_window_storm(const std::string& binary, const std::string& board) {
  char folder[] = "/tmp/bbsapply-bench-storm-XXXXXX";
  if (!mkdtemp(folder)) return {};
  LoopbackConnection connection = loopback_connection();
  if (connection.caller < 0) return {};
  int caller = connection.caller;
  int accepted = connection.accepted;
  pid_t pid = fork();
  if (pid == 0) {
    PrivateLog::keep_from_machine_log();
    dup2(accepted, 0);
    dup2(accepted, 1);
    // execve comes after this chdir, so a relative path in binary is looked up from the new
    // folder.
    if (chdir(folder) != 0) _exit(126);
    // The character set given: the storm's cost alone, no question to answer.
    const char* argv[] = {binary.c_str(), "--board", board.c_str(), "--charset=utf8", nullptr};
    char* envp[] = {nullptr};
    execve(binary.c_str(), const_cast<char* const*>(argv), envp);
    _exit(127);
  }
  close(accepted);
  TelnetClient client;
  StormCost cost;
  std::string first = settle(caller, client, 100, 2000);
  if (first.find("\x1b[?25h") != std::string::npos) {  // the cursor shown at the handle
    std::string storm;
    // Even turns send 90 and 28, odd turns 100 and 30, so no report repeats the one before it.
    for (int i = 0; i < 3000; ++i) storm += TelnetClient::window_report(i % 2 ? 100 : 90, i % 2 ? 30 : 28);
    if (::write(caller, storm.data(), storm.size()) == static_cast<ssize_t>(storm.size())) {
      std::string after = settle(caller, client, 300, 5000);
      cost.bytes = static_cast<long>(after.size());
      cost.redraws = 0;
      for (std::size_t at = 0; (at = after.find("\x1b[2J", at)) != std::string::npos; at += 4) ++cost.redraws;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(caller);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return {};
  return cost;
}
