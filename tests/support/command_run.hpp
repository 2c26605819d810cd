#pragma once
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
