#include "program/run_policy.hpp"

#include <cstdlib>

#include "connection/socket_kind.hpp"

namespace {

// A caller on a connection who sends no key for this long has left.
constexpr std::chrono::minutes connection_idle_limit{5};

// The caller's address and port from SSH_CONNECTION ("client-address
// client-port server-address server-port"), written as a TCP peer's is:
// "192.0.2.7:50123", "[2001:db8::7]:50123". Empty when it is not of that shape.
std::string ssh_peer(const std::string& ssh_connection) {
  std::size_t blank = ssh_connection.find(' ');
  if (blank == std::string::npos || blank == 0) return {};
  std::string address = ssh_connection.substr(0, blank);
  std::size_t end = ssh_connection.find(' ', blank + 1);
  std::string port =
      ssh_connection.substr(blank + 1, end == std::string::npos ? end : end - blank - 1);
  if (port.empty()) return {};
  return (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" + port;
}

}  // namespace

StartedOn StartedOn::this_process() {
  StartedOn started;
  started.terminal = Transport::is_terminal(0);
  started.tcp = socket_kind(0) == SocketKind::tcp;
  started.peer = peer_address(0);
  // sshd names the caller whether it made a pseudo-terminal or not (ssh -T).
  if (const char* ssh = std::getenv("SSH_CONNECTION")) started.ssh_connection = ssh;
  if (const char* term = std::getenv("TERM")) started.term = term;
  return started;
}

RunPolicy run_policy_for(const RunOptions& line, const StartedOn& started, const DropFile* drop) {
  RunPolicy run;
  // The caller on standard input and output: a terminal, a pipe or a socket;
  // a TCP socket speaks telnet (a local one, such as a socket pair, does not).
  run.connection = Connection{0, 1, started.tcp, false};
  std::string peer = started.peer;
  if (drop) {
    run.door = true;
    run.ansi = drop->ansi;
    run.place.drop_file = format_name(drop->format);
    run.place.node = drop->node.value_or(1);
    run.limits.time_left = drop->time_left;
    if (drop->comm_type == DropFile::CommType::telnet) {
      // The door's own copy of the caller's socket: closed at the end, never shut down.
      run.connection = Connection{drop->handle, drop->handle, true, true};
      peer = drop->peer;
    }
  }
  // Only a person at a local terminal replaces an earlier application of
  // the same stem, as on a PC of one's own: anywhere a stranger can call,
  // the earlier one is kept.
  bool on_standard_input = run.connection.in_fd == 0;
  run.over_ssh = on_standard_input && !started.ssh_connection.empty();
  bool on_connection = run.door || !started.terminal || run.over_ssh;
  run.keep_backups = on_connection;
  if (line.node) run.place.node = *line.node;
  run.web = line.web;
  if (line.web) run.place.via = "web page";
  if (line.minutes) run.limits.time_left = std::chrono::minutes(*line.minutes);
  if (line.idle) {
    if (*line.idle > 0) run.limits.idle = std::chrono::minutes(*line.idle);
  } else if (on_connection) {
    run.limits.idle = connection_idle_limit;
  }
  if (on_standard_input && started.terminal) run.term = started.term;
  if (line.plain || run.term == "dumb") run.ansi = false;
  run.place.peer = run.over_ssh ? ssh_peer(started.ssh_connection) : peer;
  return run;
}
