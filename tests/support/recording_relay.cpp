#include "support/recording_relay.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_port.hpp"

RecordingRelay::RecordingRelay(int target_port) : target_port_(target_port) {
  listener_ = listen_loopback(1, port_);
  thread_ = std::thread([this] { relay(); });
}

RecordingRelay::~RecordingRelay() {
  stopping_ = true;
  thread_.join();
  if (listener_ >= 0) close(listener_);
}

std::string RecordingRelay::from_target() {
  std::lock_guard<std::mutex> lock(mutex_);
  return from_target_;
}

void RecordingRelay::relay() {
  int client = -1;
  while (!stopping_ && client < 0) {
    pollfd wait{listener_, POLLIN, 0};
    if (poll(&wait, 1, 50) == 1) client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  if (client < 0) return;
  int target = connect_loopback(target_port_);
  if (target < 0) {
    close(client);
    return;
  }
  bool client_open = true, target_open = true;
  while (!stopping_ && target_open) {
    pollfd fds[2] = {{client, static_cast<short>(client_open ? POLLIN : 0), 0}, {target, POLLIN, 0}};
    if (poll(fds, 2, 50) <= 0) continue;
    char buffer[65536];
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::read(target, buffer, sizeof buffer);
      if (n <= 0) {
        target_open = false;
        shutdown(client, SHUT_WR);
      } else {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          from_target_.append(buffer, static_cast<std::size_t>(n));
        }
        [[maybe_unused]] auto sent = ::send(client, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
      }
    }
    if (client_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) {
        client_open = false;
        shutdown(target, SHUT_WR);
      } else {
        [[maybe_unused]] auto sent = ::send(target, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
      }
    }
  }
  close(client);
  close(target);
}
