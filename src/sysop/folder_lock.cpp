/*
 * Polls a non-blocking flock every 50 ms, as flock has no timeout of its own; trying before
 * checking the clock gives even a zero wait one attempt.
 */
#include "sysop/folder_lock.hpp"

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <thread>

std::string lock_folder(int folder_fd, std::chrono::milliseconds wait) {
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(folder_fd, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno != EWOULDBLOCK) return std::strerror(errno);
    if (std::chrono::steady_clock::now() >= until) return "another --notify or --purge holds it";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
