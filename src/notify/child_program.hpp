#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// A program the sysop's commands hand work to (the mail transport's
// sendmail, the board's decision command): started with `words` (its path
// first), the program's environment with `environment` added (NAME=VALUE
// each), `input` on its standard input and its standard output on ours
// for errors (standard error). Bounded: a program that takes longer than
// `most` is killed, and has failed.
struct ChildResult {
  bool succeeded = false;
  int exit_status = -1;  // when it exited
  std::string why;       // for a failure: "exited with status 75", "could not be started: ..."
};
ChildResult run_child_program(const std::vector<std::string>& words,
                              const std::vector<std::string>& environment, std::string_view input,
                              std::chrono::seconds most);
