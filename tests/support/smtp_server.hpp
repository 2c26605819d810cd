#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small SMTP server of the test's own on a loopback port, for a real
// mail transport's sendmail interface to hand its messages to: it takes
// each message whole (RFC 5321: EHLO or HELO, MAIL, RCPT, DATA, QUIT) and
// keeps it as it arrived, dots unstuffed. Told to refuse, it answers DATA
// with a temporary failure (451), as a full or busy server does.
class SmtpServer {
 public:
  SmtpServer();
  ~SmtpServer();
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  int port() const { return port_; }
  void refuse(bool refusing) { refusing_ = refusing; }
  std::vector<std::string> messages() const;
  std::vector<std::string> recipients() const;  // of every message taken, in order

 private:
  void serve();
  void converse(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> refusing_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  std::vector<std::string> recipients_;
  std::thread thread_;
};
