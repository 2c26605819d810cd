#pragma once
#include <optional>
#include <string>

#include "connection/transport.hpp"
#include "door/door_log.hpp"
#include "door/drop_file.hpp"
#include "run/run_limits.hpp"
#include "run/run_report.hpp"

// What the sysop's command line says of a caller's run: the board's drop
// file (door mode), and the node and limits that override it.
struct RunOptions {
  std::optional<std::string> drop_file;
  std::optional<int> node;
  std::optional<int> minutes;  // the time left
  std::optional<int> idle;     // minutes without a key; 0 turns the limit off
  bool plain = false;          // --plain: the plain form whatever the terminal takes
  bool web = false;            // --web-caller: the caller came through the web page's proxy
};

// The policy of one caller's run, whatever the caller is on (a door's
// socket, a port, SSH, a pipe, a terminal), as the command line, the
// board's drop file and what the program was started on make it: where
// the caller is, the run's limits, whether an earlier application is kept,
// whether the caller's terminal takes ANSI, and where the run is for the
// sysop's log. A run without a drop file is the caller on standard input
// and output, with none of a door's rules.
struct RunPolicy {
  Connection connection;
  RunLimits limits;
  // An earlier application of the same stem is kept as NAME.APP.~N~: on
  // every connection (in door mode, on a socket or a pipe, over SSH), that
  // is everywhere but at a person's local terminal. Such a run also has an
  // idle limit.
  bool keep_backups = false;
  bool door = false;      // run as a door, with a drop file
  bool over_ssh = false;  // sshd's caller, on the pseudo-terminal it made or on its pipes
  bool web = false;       // a caller of the web page, who leaves by the page's button
  // The caller's terminal takes ANSI and is shown the painted form; else
  // the plain one (the drop file says it takes none, --plain, or a local
  // terminal whose TERM is dumb).
  bool ansi = true;
  // What a terminal on standard input calls itself (TERM), where there is one.
  std::string term;
  LogPlace place;

  // A caller of a bulletin board: in door mode or on a telnet connection,
  // whose terminal is taken to be a BBS terminal (CP437) unless it says otherwise.
  bool bbs_caller() const { return door || connection.telnet; }
  // A door run, a run on a TCP connection and a run over SSH leave a line
  // in the system log.
  bool logged() const { return door || connection.telnet || over_ssh; }
};

// What the program's standard input is, as the system tells it at the
// start: a terminal or not, and the caller's address when sshd started the
// program for a caller, on the pseudo-terminal it made or on pipes (ssh -T)
// ("client-address client-port server-address server-port",
// SSH_CONNECTION); a TCP socket, and where it goes.
struct StartedOn {
  bool terminal = false;
  std::string ssh_connection;
  std::string term;  // TERM: "dumb" asks for the plain form on a terminal
  bool tcp = false;  // standard input is a TCP connection: the caller speaks telnet
  std::string peer;  // its far end, for the log

  static StartedOn this_process();
};

// The policy of the caller's run, from what the program was started on,
// the drop file the command line named (read already: `drop`, if any) and
// the command line's node and limits, which override the file's.
RunPolicy run_policy_for(const RunOptions& options, const StartedOn& started,
                         const DropFile* drop = nullptr);
