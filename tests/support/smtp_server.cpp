/*
 * Holds a small SMTP dialogue on a loopback port from one background thread, one connection at a
 * time. serve() accepts a client and converse() answers its command lines until QUIT or until
 * read_line gives up. Finished messages and their recipients are stored under the mutex that the
 * two getters lock while copying. The destructor raises the stop flag and joins, which also waits
 * for a conversation still going on.
 */
#include "support/smtp_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/loopback_port.hpp"

namespace {

// A line from the client, without its CR LF; false when it is gone or
// says nothing for ten seconds.
bool read_line(int fd, std::string& pending, std::string& line) {
  // `pending` keeps what follows the line for the next call, so commands that arrive together or
  // split over reads come out singly: "NOOP", CR LF, "QU" gives NOOP and leaves QU waiting.
  for (;;) {
    std::size_t end = pending.find("\r\n");
    if (end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 2);
      return true;
    }
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 10000) != 1) return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

void say(int fd, const std::string& reply) {
  std::string line = reply + "\r\n";
  [[maybe_unused]] auto n = send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

// The line's case does not matter, so "rcpt to:" matches RCPT; a line shorter than the verb does
// not match.
bool starts_with(const std::string& line, const char* verb) {
  std::string upper;
  for (char c : line.substr(0, std::string(verb).size())) upper += static_cast<char>(toupper(c));
  return upper == verb;
}

}  // namespace

SmtpServer::SmtpServer() {
  listener_ = listen_loopback(8, port_);
  if (listener_ < 0) throw std::runtime_error("no SMTP port on the loopback");
  thread_ = std::thread([this] { serve(); });
}

SmtpServer::~SmtpServer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::vector<std::string> SmtpServer::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::string> SmtpServer::recipients() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return recipients_;
}

void SmtpServer::serve() {
  while (!stopping_) {
    pollfd wait{listener_, POLLIN, 0};
    // The short wait lets the loop see stopping_ even when nobody connects.
    if (poll(&wait, 1, 50) != 1) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    converse(fd);
    close(fd);
  }
}

void SmtpServer::converse(int fd) {
  std::string pending, line, recipient;
  say(fd, "220 localhost ESMTP test server");
  while (read_line(fd, pending, line)) {
    if (starts_with(line, "EHLO")) {
      say(fd, "250-localhost");
      say(fd, "250 8BITMIME");
    } else if (starts_with(line, "HELO") || starts_with(line, "MAIL") || starts_with(line, "RSET") ||
               starts_with(line, "NOOP")) {
      say(fd, "250 OK");
    } else if (starts_with(line, "RCPT")) {
      // Takes what follows the first colon, brackets included. Without a colon, npos + 1 wraps to
      // 0 and the whole line is kept.
      recipient = line.substr(line.find(':') + 1);
      say(fd, "250 OK");
    } else if (starts_with(line, "DATA")) {
      if (refusing_) {
        say(fd, "451 4.3.0 try again later");
        // No 354 was sent, so the next line is read as a command again.
        continue;
      }
      say(fd, "354 go on");
      std::string message;
      // A lone dot ends the text. A line sent as "..a" is stored as ".a", and each CR LF becomes a
      // plain newline.
      while (read_line(fd, pending, line) && line != ".") {
        message += (!line.empty() && line[0] == '.' ? line.substr(1) : line) + "\n";
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(message);
        recipients_.push_back(recipient);
      }
      // Said after storing, so a client that has this reply can count on messages() holding its
      // message.
      say(fd, "250 OK taken");
    } else if (starts_with(line, "QUIT")) {
      say(fd, "221 bye");
      return;
    } else {
      say(fd, "502 not here");
    }
  }
}
