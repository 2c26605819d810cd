/*
 * Runs the program under test once in a forked child and hands back its exit status and what it
 * wrote. Both entry points end in start_and_read and differ in whether a board is named and
 * whether an environment or a hook is passed on. Output goes through two scratch files, so the
 * parent need not drain a pipe while it waits.
 */
#include "support/command_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"
#include "support/temp_folder.hpp"

namespace {

CommandRun start_and_read(const std::string& folder, const std::vector<std::string>& words,
                          const std::vector<std::string>& environment, const std::function<void()>& before_exec) {
  // What the program writes is kept outside its folder, which it alone changes.
  char out_name[] = "/tmp/bbsapply-out-XXXXXX", err_name[] = "/tmp/bbsapply-err-XXXXXX";
  int out_fd = mkstemp(out_name), err_fd = mkstemp(err_name);
  // mkstemp puts the name it chose into the arrays in place, so the paths can be copied only after
  // it.
  std::string out_path = out_name, err_path = err_name;
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // Status 126 tells a folder that could not be entered from 127, a program that could not be
    // started. _exit leaves out the exit handlers and buffered output copied from the parent by
    // fork.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // A run that is logged (a door's that cannot start) never reaches the
    // machine's log.
    PrivateLog::keep_from_machine_log();
    if (before_exec) before_exec();
    std::vector<char*> argv{const_cast<char*>(BBSAPPLY_BINARY)};
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    execve(BBSAPPLY_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
  std::optional<int> status;
  // 500 tries 10 ms apart make about five seconds; a child that ends after 25 ms is found on about
  // the fourth try.
  for (int i = 0; i < 500 && !(status = reap_child(pid, false)); ++i) usleep(10000);
  if (!status) {
    kill(pid, SIGKILL);
    // Waits for the killed child so that no zombie stays; its status is dropped, which leaves -1
    // for the result.
    reap_child(pid, true);
  }
  CommandRun result{status.value_or(-1), TempFolder::read_file(out_path), TempFolder::read_file(err_path)};
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return result;
}

}  // namespace

CommandRun run_command(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
  return start_and_read(folder, program_arguments(arguments), environment, {});
}

CommandRun run_command_naming_no_board(const std::string& folder, const std::vector<std::string>& arguments,
                                       const std::function<void()>& before_exec) {
  return start_and_read(folder, arguments, {}, before_exec);
}
