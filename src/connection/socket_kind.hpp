#pragma once
#include <string>

// What a descriptor the program was handed is: the caller's connection is
// telnet on a TCP socket, and a door's socket must be an open, connected
// stream socket.
enum class SocketKind {
  not_open,
  not_a_socket,
  not_a_stream,   // a datagram or other socket
  not_connected,  // a listening or unconnected stream socket
  tcp,            // a connected TCP stream, IPv4 or IPv6
  local,          // a connected stream of another family, such as a socket pair
};

SocketKind socket_kind(int fd);

// The far end of a TCP connection, "192.0.2.7:50123" or "[2001:db8::7]:50123";
// empty for any other descriptor.
std::string peer_address(int fd);
