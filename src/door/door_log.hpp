#pragma once
#include <string>
#include <string_view>

#include "run/run_report.hpp"

// The line a door run leaves for the sysop in the system log (ident
// bbsapply, facility user): info for a normal end, warning for a break, a
// hang-up or a limit, err for a failure.
struct DoorLogLine {
  int severity;  // syslog levels: 3 err, 4 warning, 6 info
  std::string text;
};

// Where the run took place: the node, the drop file's format ("door.sys"),
// how the caller came ("web page") and, on a TCP connection, the caller's
// address and port. The line starts "node 3 (door.sys, 192.0.2.7:50123): ".
struct LogPlace {
  int node = 1;
  std::string drop_file;
  std::string peer;
  bool node_known = true;  // false: "node ?", a drop file that could not be read
  std::string via;         // how the caller came, where it says more: "web page"
};

// Caller input in the line (the file name comes from the handle, the
// terminal's description from its client) has its control bytes, bytes 7F
// to FF and backslashes escaped as \xNN. `caller` describes the caller's
// terminal ("cp437, 80x25, SyncTERM") and follows in parentheses.
DoorLogLine door_log_line(const LogPlace& place, const RunReport& report,
                          std::string_view caller = {});

// The line of a run that could not start (err): "node 3 (door.sys, ...):
// cannot start: board.conf:12:5: ...".
DoorLogLine start_failure_line(const LogPlace& place, std::string_view problem);

// Sends the line as one datagram to the log socket (by default the
// system's, /dev/log), in the classic format: "<PRI>Mmm dd hh:mm:ss
// bbsapply[pid]: text". Nothing goes to the caller; a log that is not there
// is no failure of the run. True when the datagram was sent.
bool send_to_system_log(const DoorLogLine& line, const std::string& socket_path = "/dev/log");
