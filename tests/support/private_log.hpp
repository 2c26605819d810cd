#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

// A system log of the test's own: a socket in a scratch folder that a child
// of the test sees as /dev/log. The child gets a private mount namespace
// with a /dev of its own, so the machine's log is never touched.
class PrivateLog {
 public:
  explicit PrivateLog(const std::string& folder);
  ~PrivateLog();
  PrivateLog(const PrivateLog&) = delete;
  PrivateLog& operator=(const PrivateLog&) = delete;

  // Whether this machine lets the tests make a private mount namespace.
  static bool available();
  // To run in the child just before the program starts: /dev becomes a
  // private folder holding only `log` (this socket) and `null`.
  std::function<void()> in_child() const;

  // To run in a child whose log line no test reads: in a mount namespace
  // of its own, the machine's /dev/log (if there is one) is covered by
  // /dev/null, so that nothing reaches it. Where no namespace can be made
  // the child goes on as it is.
  static void keep_from_machine_log();

  // The socket's path, for a child that makes its own /dev.
  const std::string& path() const { return path_; }

  // The next datagram that reaches the log within `timeout`.
  std::optional<std::string> next(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

 private:
  std::string folder_;
  std::string path_;
  int fd_ = -1;
};
