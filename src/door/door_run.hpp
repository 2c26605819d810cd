#pragma once
#include <optional>
#include <string>

#include "connection/posix_terminal.hpp"
#include "console/run_limits.hpp"
#include "door/command_line.hpp"
#include "form/run_report.hpp"

// What the command line and the board's drop file make of one caller's run:
// where the caller is, the run's limits, whether an earlier application is
// kept, and the node the sysop's log names. A run without a drop file is
// the caller on standard input and output, with none of a door's rules.
struct DoorRun {
  Connection connection;
  RunLimits limits;
  bool keep_backups = false;  // an earlier application of the same stem is kept as NAME.APP.~N~
  bool door = false;          // run as a door: it leaves a line in the system log
  int node = 0;
  Charset charset = Charset::automatic;

  // A caller of a bulletin board: in door mode or on a telnet connection,
  // whose terminal is taken to be a BBS terminal (CP437) unless it says otherwise.
  bool bbs_caller() const { return door || connection.telnet; }
  // The end of the run: the line in the system log, for a door, naming
  // the caller's terminal as `caller` describes it.
  void finish(const RunReport& report, const std::string& caller) const;
};

struct DoorRunReading {
  std::optional<DoorRun> run;
  std::string problem;  // what is wrong, when `run` is empty
};

// Reads the drop file the command line names, if any, and checks the
// connection it names.
DoorRunReading door_run_for(const CommandLine& line);
