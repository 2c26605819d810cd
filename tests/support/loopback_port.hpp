#pragma once
#include <chrono>

// A loopback port nobody listens on now.
int free_port();

// A TCP connection to the loopback port: its descriptor, or -1.
int connect_loopback(int port);

// Waits until something accepts connections on the loopback port (each
// probe's connection is closed at once); false after the timeout.
bool wait_listening(int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
