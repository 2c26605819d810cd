#include "program/start_refusal.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "run/sysop_note.hpp"

namespace {

bool same_file(int a, int b) {
  struct stat one {
  }, other{};
  return fstat(a, &one) == 0 && fstat(b, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

void write_all(int fd, const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int refuse_start(const RunPolicy& policy, const std::string& problem) {
  bool remote = policy.logged();
  if (remote) {
    send_to_system_log(start_failure_line(policy.place, problem));
    write_all(policy.connection.out_fd, start_refusal_words);
  }
  // Where standard error is the caller's line (inetd gives a run its
  // socket as all three), the fault stays in the log.
  const Connection& caller = policy.connection;
  bool error_reaches_caller = remote && (same_file(2, caller.out_fd) || same_file(2, caller.in_fd));
  if (!error_reaches_caller) note_to_sysop(problem);
  return 2;
}
