#pragma once
#include <unistd.h>

#include <cerrno>
#include <utility>

// An open file descriptor, closed with its scope: -1 holds none.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Closes what it holds (the close's failure is not seen) and holds `fd`.
  void reset(int fd = -1) {
    if (*this) ::close(fd_);
    fd_ = fd;
  }
  // Closes what it holds: 0, or the close's errno (EINTR is no failure:
  // Linux has closed the descriptor all the same).
  int close() {
    int fd = std::exchange(fd_, -1);
    if (fd < 0 || ::close(fd) == 0 || errno == EINTR) return 0;
    return errno;
  }

 private:
  int fd_ = -1;
};
