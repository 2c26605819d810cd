#pragma once
#include <sys/wait.h>

#include <optional>

// The exit status of a child once it has ended (128 + the signal when one
// ended it), or nothing while it runs and `block` is false.
inline std::optional<int> reap_child(pid_t pid, bool block) {
  int status = 0;
  if (waitpid(pid, &status, block ? 0 : WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
