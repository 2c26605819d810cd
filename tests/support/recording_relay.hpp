#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// A relay on a loopback port of its own in front of `target_port`: a
// client that connects to it talks to the target through it, and what the
// target sends is kept, byte for byte, telnet commands and all. It serves
// one connection; each side's end is passed on to the other. With a
// `delay`, every byte is held that long each way: a slow line.
class RecordingRelay {
 public:
  explicit RecordingRelay(int target_port, std::chrono::milliseconds delay = {});
  ~RecordingRelay();
  RecordingRelay(const RecordingRelay&) = delete;
  RecordingRelay& operator=(const RecordingRelay&) = delete;

  int port() const { return port_; }
  // What the target has sent so far.
  std::string from_target();

 private:
  void relay();

  int listener_ = -1;
  int port_ = 0;
  int target_port_;
  std::chrono::milliseconds delay_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::string from_target_;
  std::thread thread_;
};
