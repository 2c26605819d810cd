/*
 * Records through inotify which names in a folder are opened. Events queue in the kernel until
 * opened() drains them into a set that keeps growing over calls.
 */
#include "support/open_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

OpenWatch::OpenWatch(const std::string& folder) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) throw std::runtime_error("inotify");
}

OpenWatch::~OpenWatch() {
  if (fd_ >= 0) close(fd_);
}

std::set<std::string> OpenWatch::opened() {
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (char* at = buffer; at < buffer + n;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      // An event on the folder itself carries no name.
      if (event->len > 0) seen_.insert(event->name);
      // Events vary in length: the name's padded size follows the fixed part.
      at += sizeof(inotify_event) + event->len;
    }
  }
  return seen_;
}
