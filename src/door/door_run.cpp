#include "door/door_run.hpp"

#include <fcntl.h>

#include "connection/socket_kind.hpp"
#include "door/door_log.hpp"
#include "door/drop_file.hpp"

namespace {

// A door's caller who sends no key for this long has left.
constexpr std::chrono::minutes door_idle_limit{5};

}  // namespace

void DoorRun::finish(const RunReport& report, const std::string& caller) const {
  if (door) send_to_system_log(door_log_line(node, report, caller));
}

DoorRunReading door_run_for(const CommandLine& line) {
  DoorRun run;
  // The caller on standard input and output: a terminal, a pipe or a socket;
  // a TCP socket speaks telnet (a local one, such as a socket pair, does not).
  run.connection = Connection{0, 1, socket_kind(0) == SocketKind::tcp, false};
  run.charset = line.charset;
  if (!line.drop_file) return {run, {}};
  DropFileReading reading = read_drop_file(*line.drop_file);
  if (!reading.drop) return {std::nullopt, reading.problem};
  const DropFile& drop = *reading.drop;
  run.door = true;
  run.keep_backups = true;
  run.node = drop.node;
  run.limits.time_left = std::chrono::minutes(drop.minutes_left);
  run.limits.idle = door_idle_limit;
  if (drop.comm_type == DropFile::CommType::telnet) {
    // The door's own copy of the caller's socket: closed at the end, never
    // shut down, and not inherited by anything the door might start.
    fcntl(drop.handle, F_SETFD, FD_CLOEXEC);
    run.connection = Connection{drop.handle, drop.handle, true, true};
  }
  return {run, {}};
}
