#include "door/door_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "connection/socket_kind.hpp"
#include "door/drop_file.hpp"

namespace {

// A caller on a connection who sends no key for this long has left.
constexpr std::chrono::minutes connection_idle_limit{5};

}  // namespace

void DoorRun::finish(const RunReport& report, const std::string& caller) const {
  if (logged()) send_to_system_log(door_log_line(place, report, caller));
}

void DoorRun::finish_without_ansi() const {
  if (logged()) send_to_system_log(no_ansi_log_line(place));
}

StartedOn StartedOn::this_process() {
  StartedOn started;
  started.terminal = isatty(0) != 0;
  if (const char* ssh = std::getenv("SSH_CONNECTION"); ssh && started.terminal)
    started.ssh_connection = ssh;
  return started;
}

DoorRunReading door_run_for(const RunOptions& line, const StartedOn& started) {
  DoorRun run;
  // The caller on standard input and output: a terminal, a pipe or a socket;
  // a TCP socket speaks telnet (a local one, such as a socket pair, does not).
  run.connection = Connection{0, 1, socket_kind(0) == SocketKind::tcp, false};
  if (line.drop_file) {
    DropFileReading reading = read_drop_file(*line.drop_file);
    if (!reading.drop) return {std::nullopt, reading.problem};
    const DropFile& drop = *reading.drop;
    run.door = true;
    run.ansi = drop.ansi;
    run.place.drop_file = format_name(drop.format);
    run.place.node = drop.node.value_or(1);
    run.limits.time_left = drop.time_left;
    if (drop.comm_type == DropFile::CommType::telnet) {
      // The door's own copy of the caller's socket: closed at the end, never
      // shut down, and not inherited by anything the door might start.
      fcntl(drop.handle, F_SETFD, FD_CLOEXEC);
      run.connection = Connection{drop.handle, drop.handle, true, true};
    }
  }
  // Only a person at a local terminal replaces an earlier application of
  // the same stem, as on a PC of one's own: anywhere a stranger can call,
  // the earlier one is kept.
  run.on_connection = run.door || !started.terminal || !started.ssh_connection.empty();
  run.keep_backups = run.on_connection;
  if (line.node) run.place.node = *line.node;
  if (line.minutes) run.limits.time_left = std::chrono::minutes(*line.minutes);
  if (line.idle) {
    if (*line.idle > 0) run.limits.idle = std::chrono::minutes(*line.idle);
  } else if (run.on_connection) {
    run.limits.idle = connection_idle_limit;
  }
  run.connection.ansi = run.ansi;
  run.place.peer = peer_address(run.connection.in_fd);
  return {run, {}};
}
