/*
 * Helpers that turn side effects into values a test can compare: an error's message, the set of
 * open descriptors, or the string a forked child sends back through a pipe.
 */
#include "support/application_files.hpp"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run/run_error.hpp"

std::string message_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.message();
  }
  return "no error";
}

std::set<int> open_descriptors() {
  std::set<int> fds;
  DIR* listing = opendir("/proc/self/fd");
  for (dirent* entry; listing && (entry = readdir(listing));) {
    if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
  }
  if (listing) {
    // The listing's own descriptor shows up in what it lists and is gone after closedir, so it
    // must not count.
    fds.erase(dirfd(listing));
    closedir(listing);
  }
  return fds;
}

AnswerSet with_handle(const std::string& handle) {
  AnswerSet answers;
  answers.answers = {handle};
  return answers;
}

std::string apply_with_handle(FileMedium& medium, const std::string& handle) {
  ApplicationFile file(medium);
  AnswerSet answers = with_handle(handle);
  file.open(answers);
  file.write_answer_line("Handle: ", handle);
  file.close();
  return file.note();
}

std::string as_child(const std::function<std::string()>& body, bool drop_privileges) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The group goes first, since the process may no longer change it once it has given up root.
    if (drop_privileges && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string result = body();
    [[maybe_unused]] auto n = ::write(fds[1], result.data(), result.size());
    _exit(0);
  }
  // The parent's write end must be closed, or the read loop would never see the end of the pipe.
  close(fds[1]);
  std::string result;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return result;
}
