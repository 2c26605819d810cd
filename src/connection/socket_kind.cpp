/*
 * Sorts a descriptor by what the kernel reports about it and writes out its peer's address,
 * without reading from the descriptor or closing it.
 */
#include "connection/socket_kind.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

// The tests run from general to specific, and the first that fails names the kind.
SocketKind socket_kind(int fd) {
  if (fcntl(fd, F_GETFD) < 0) return SocketKind::not_open;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return SocketKind::not_a_socket;
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    return SocketKind::not_a_stream;
  }
  sockaddr_storage peer{};
  socklen_t peer_length = sizeof peer;
  // A listening socket passes the type test above, but has no peer, so it stops here.
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0)
    return SocketKind::not_connected;
  return peer.ss_family == AF_INET || peer.ss_family == AF_INET6 ? SocketKind::tcp
                                                                 : SocketKind::local;
}

std::string peer_address(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char host[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
    // The port is in network byte order: bytes C3 CB give 50123 on any host.
    return std::string(host) + ":" + std::to_string(ntohs(in.sin_port));
  }
  if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
    // The brackets keep the port's colon apart from those of the address.
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6.sin6_port));
  }
  return {};
}
