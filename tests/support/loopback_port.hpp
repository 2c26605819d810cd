#pragma once
#include <chrono>

// A loopback port nobody listens on now.
int free_port();

// A socket listening on a loopback port of its own: its descriptor (or -1),
// the port in `port`.
int listen_loopback(int backlog, int& port);

// Both ends of one TCP connection over the loopback, as a caller and a
// board that accepted it hold them: {caller, accepted}, -1 each on failure.
struct LoopbackConnection {
  int caller = -1, accepted = -1;
};
LoopbackConnection loopback_connection();

// A TCP connection to the loopback port: its descriptor, or -1.
int connect_loopback(int port);

// Waits until something accepts connections on the loopback port (each
// probe's connection is closed at once); false after the timeout.
bool wait_listening(int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
