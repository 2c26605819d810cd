#pragma once
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <optional>

// The exit status of a child once it has ended (128 + the signal when one
// ended it), or nothing while it runs and `block` is false.
inline std::optional<int> reap_child(pid_t pid, bool block) {
  int status = 0;
  if (waitpid(pid, &status, block ? 0 : WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Pumps a child's output until `done` holds; false when the time ran out first.
inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                       const std::function<void()>& pump) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pump();
  }
  return true;
}

// Pumps a child's output until it has ended, then once more for what it
// wrote last; its status (kept in `status`), or nothing after the timeout.
inline std::optional<int> pump_until_exit(pid_t pid, std::optional<int>& status, std::chrono::milliseconds timeout,
                                          const std::function<void()>& pump) {
  bool ended = pump_until([&] { return status || (status = reap_child(pid, false)); }, timeout, pump);
  if (ended) pump();
  return ended ? status : std::nullopt;
}
