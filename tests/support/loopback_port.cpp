#include "support/loopback_port.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

int free_port() {
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

int listen_loopback(int backlog, int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  // The steps run left to right and stop at the first failure, so `port` is written only when the
  // socket is listening.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

LoopbackConnection loopback_connection() {
  int port = 0;
  int listener = listen_loopback(1, port);
  if (listener < 0) return {};
  LoopbackConnection connection;
  connection.caller = connect_loopback(port);
  // One thread can connect first and accept afterwards, because the kernel completes the
  // connection in the listener's backlog.
  if (connection.caller >= 0) connection.accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  // Half a connection is no use: without the accepted end the caller's is closed too, and both
  // read -1.
  if (connection.accepted < 0 && connection.caller >= 0) {
    close(connection.caller);
    connection.caller = -1;
  }
  return connection;
}

int connect_loopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool wait_listening(int port, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int probe = connect_loopback(port);
    if (probe >= 0) {
      close(probe);
      return true;
    }
    // Checked after the probe, so even a zero timeout tries once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(50000);
  }
}
