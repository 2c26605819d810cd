/*
 * Forwards bytes both ways between one accepted client and a target port, from a single background
 * thread. The constructor opens the listener and starts the thread; relay() polls both sockets and
 * queues each piece with the time it falls due, and Direction sends it on from there. What the
 * target sends is also appended to a string that from_target() copies under the same mutex. The
 * destructor raises a flag that the loops check between polls of at most 50 ms, then joins the
 * thread.
 */
#include "support/recording_relay.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

#include "support/loopback_port.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// One way of the line: what was read, each piece due at its time.
struct Direction {
  int from, to;
  bool open = true;   // `from` can still be read
  bool ended = false;  // `from` ended; `to` is told once all is passed on
  std::deque<std::pair<Clock::time_point, std::string>> due;

  // Pieces leave in the order they were read. The end is told only once the queue is empty, so
  // delayed bytes still go out first; clearing `ended` makes the shutdown happen once.
  void pass_on(Clock::time_point now) {
    while (!due.empty() && due.front().first <= now) {
      [[maybe_unused]] auto sent = ::send(to, due.front().second.data(), due.front().second.size(), MSG_NOSIGNAL);
      due.pop_front();
    }
    if (ended && due.empty()) {
      shutdown(to, SHUT_WR);
      ended = false;
    }
  }
};

}  // namespace

RecordingRelay::RecordingRelay(int target_port, std::chrono::milliseconds delay)
    : target_port_(target_port), delay_(delay) {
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
  Direction up{client, target, true, false, {}}, down{target, client, true, false, {}};
  // The client's end alone does not stop the loop, as the target may still be answering.
  while (!stopping_ && (down.open || !down.due.empty())) {
    auto now = Clock::now();
    up.pass_on(now);
    down.pass_on(now);
    int timeout = 50;
    for (const Direction* way : {&up, &down}) {
      if (way->due.empty()) continue;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(way->due.front().first - now).count();
      // With 20 ms left the poll waits 20, with 300 left it stays at 50, and an overdue piece
      // gives 0.
      timeout = std::clamp(static_cast<int>(left), 0, timeout);
    }
    pollfd fds[2] = {{client, static_cast<short>(up.open ? POLLIN : 0), 0},
                     {target, static_cast<short>(down.open ? POLLIN : 0), 0}};
    if (poll(fds, 2, timeout) <= 0) continue;
    Direction* ways[2] = {&up, &down};
    for (int i = 0; i < 2; ++i) {
      Direction& way = *ways[i];
      if (!way.open || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = ::read(way.from, buffer, sizeof buffer);
      if (n <= 0) {
        way.open = false;
        way.ended = true;
        continue;
      }
      std::string piece(buffer, static_cast<std::size_t>(n));
      if (&way == &down) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded when read, so it can be ahead of the client by the delay.
        from_target_ += piece;
      }
      way.due.emplace_back(Clock::now() + delay_, std::move(piece));
    }
  }
  close(client);
  close(target);
}
