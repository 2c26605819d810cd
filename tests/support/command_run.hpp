#pragma once
#include <functional>
#include <string>
#include <vector>

// The program run with arguments in `folder`, standard input on /dev/null,
// standard output and error kept apart (outside the folder, so that only
// the program changes it); `environment` is all it gets. The
// run is bounded (killed after five seconds: status -1).
struct CommandRun {
  int status;
  std::string out, err;
};
CommandRun run_command(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});
// The same with no board named, as a sysop runs the installed program: it
// shows the machine's board file (as `before_exec`, run in the child just
// before the program starts, makes the child's view of /etc).
CommandRun run_command_naming_no_board(const std::string& folder, const std::vector<std::string>& arguments,
                                       const std::function<void()>& before_exec);
