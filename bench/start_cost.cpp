#include "start_cost.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/telnet_client.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The answer a UTF-8 terminal of 80 x 25 that takes REP gives to each
// position request in `out` from `from` on: the far corner after a move to
// 999;999, one column on after the two-byte character, fourteen on after
// REP 13 of it, the home position otherwise.
std::string answers_to(const std::string& out, std::size_t& from) {
  std::string replies;
  for (std::size_t at; (at = out.find("\x1b[6n", from)) != std::string::npos; from = at + 4) {
    std::string before = out.substr(at >= 10 ? at - 10 : 0, at >= 10 ? 10 : at);
    if (before.size() >= 10 && before.compare(before.size() - 10, 10, "\x1b[999;999H") == 0) {
      replies += "\x1b[25;80R";
    } else if (before.size() >= 2 && before.compare(before.size() - 2, 2, "\xc3\xa9") == 0) {
      replies += "\x1b[1;2R";
    } else if (before.size() >= 5 && before.compare(before.size() - 5, 5, "\x1b[13b") == 0) {
      replies += "\x1b[1;15R";
    } else {
      replies += "\x1b[1;1R";
    }
  }
  return replies;
}

// The first question is asked once the cursor shows at the handle.
constexpr const char* first_question = "\x1b[?25h";

// `ms` stays -1 when the first question never came, which callers test as a failed start.
struct Seen {
  double ms = -1;
  std::string data;  // what the caller's terminal got, telnet commands taken out
};

// One start of `argv` on the kind's line, in a scratch folder, watched from
// the caller's end until the first question.
Seen start_once(const CallerKind& kind, const std::vector<std::string>& argv) {
  char folder[] = "/tmp/bbsapply-bench-start-XXXXXX";
  if (!mkdtemp(folder)) return {};
  auto exec = [&] {
    if (chdir(folder) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char* envp[] = {nullptr};
    execve(args[0], args.data(), envp);
    _exit(127);
  };
  int caller = -1;
  pid_t pid = -1;
  Clock::time_point started;
  if (kind.tcp) {
    LoopbackConnection connection = loopback_connection();
    if (connection.caller < 0) return {};
    caller = connection.caller;
    int accepted = connection.accepted;
    started = Clock::now();
    pid = fork();
    if (pid == 0) {
      // A run on a TCP connection is logged: not into this machine's log.
      PrivateLog::keep_from_machine_log();
      dup2(accepted, 0);
      dup2(accepted, 1);
      exec();
    }
    close(accepted);
  } else {
    winsize size{25, 80, 0, 0};
    started = Clock::now();
    pid = forkpty(&caller, nullptr, nullptr, &size);
    if (pid == 0) exec();
  }
  TelnetClient::Options options;
  options.policy = kind.telnet_answers ? TelnetClient::Policy::accept_all : TelnetClient::Policy::passive;
  TelnetClient client(options);
  Seen seen;
  std::size_t answered = 0;
  auto deadline = started + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    pollfd p{caller, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[8192];
    ssize_t n = ::read(caller, buffer, sizeof buffer);
    if (n <= 0) break;
    std::string_view got(buffer, static_cast<std::size_t>(n));
    std::string replies;
    seen.data += kind.tcp ? client.feed(got, replies) : std::string(got);
    std::string answers = answers_to(seen.data, answered);
    if (kind.cursor_answers) replies += answers;
    if (!replies.empty() && ::write(caller, replies.data(), replies.size()) < 0) break;
    if (seen.data.find(first_question) != std::string::npos) {
      seen.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(caller);
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) return {};
  return seen;
}

// The upper middle value for an even count; with 15 values, the eighth smallest (index 7).
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

constexpr int starts = 15;

}  // namespace

const std::vector<CallerKind>& caller_kinds() {
  static const std::vector<CallerKind> kinds = {
      {"negotiates everything", true, true, true},
      {"telnet, no cursor reports", true, true, false},
      {"silent raw client", true, false, false},
      {"raw client that answers", true, false, true},
      {"local terminal", false, false, true},
      {"local, answers nothing", false, false, false},
  };
  return kinds;
}

StartTime measure_start_of(const std::string& binary, const std::string& board, const std::string& screen_peer,
                           const CallerKind& kind) {
  StartTime time;
  Seen first = start_once(kind, {binary, "--board", board});
  if (first.ms < 0) return time;
  time.screen_bytes = static_cast<long>(first.data.size());
  char screen_file[] = "/tmp/bbsapply-bench-screen-XXXXXX";
  int fd = mkstemp(screen_file);
  if (fd < 0) return time;
  close(fd);
  std::ofstream(screen_file, std::ios::binary) << first.data;
  std::vector<double> program, reference;
  // Alternated, so that a slow moment of the machine falls on both alike.
  for (int i = 0; i < starts; ++i) {
    program.push_back(start_once(kind, {binary, "--board", board}).ms);
    reference.push_back(start_once(kind, {screen_peer, screen_file}).ms);
  }
  unlink(screen_file);
  time.program_ms = median(program);
  time.reference_ms = median(reference);
  return time;
}

ProbeCost measure_probe(const std::string& binary, const std::string& board, bool telnet) {
  CallerKind kind{"", telnet, true, true};
  ProbeCost cost;
  std::vector<double> with, without;
  for (int i = 0; i < starts; ++i) {
    Seen a = start_once(kind, {binary, "--board", board});
    Seen b = start_once(kind, {binary, "--board", board, "--charset=utf8"});
    cost.bytes_with_probe = static_cast<long>(a.data.size());
    cost.bytes_without_probe = static_cast<long>(b.data.size());
    with.push_back(a.ms);
    without.push_back(b.ms);
  }
  cost.ms_with_probe = median(with);
  cost.ms_without_probe = median(without);
  return cost;
}
