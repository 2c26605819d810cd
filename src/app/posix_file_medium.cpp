/*
 * Holds one application file by its descriptor. open() finds or creates the name, accepts only a
 * regular file and locks it; cut, write and sync then work on that descriptor until a close.
 * Errors are thrown as RunError, except that a full medium shows as a short count from write.
 */
#include "app/posix_file_medium.hpp"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/file_errors.hpp"
#include "console/run_error.hpp"

namespace {

[[noreturn]] void fail(int error_number, FileOperation operation) {
  throw RunError(file_error_message(error_number, operation));
}

// Never follows a symbolic link, and never blocks on a FIFO or a device.
constexpr int open_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

void PosixFileMedium::open(const std::string& disk_name) {
  int fd = ::openat(folder_fd_, disk_name.c_str(), open_flags);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL refuses a name that another process created since the first try.
    int created = ::openat(folder_fd_, disk_name.c_str(), open_flags | O_CREAT | O_EXCL, 0666);
    if (created < 0) fail(errno, FileOperation::open);
    ::close(created);
    fd = ::openat(folder_fd_, disk_name.c_str(), open_flags);
  }
  if (fd < 0) fail(errno, FileOperation::open);
  struct stat status {};
  // Asks the descriptor, not the name, so the answer holds for the very file that was opened.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    fail(EACCES, FileOperation::open);  // a folder, a FIFO or a device in the file's place
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    int error_number = errno;
    ::close(fd);
    fail(error_number, FileOperation::open);
  }
  // Only the open had to be non-blocking.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Set last, so an open that throws leaves the member as it was.
  fd_ = fd;
}

void PosixFileMedium::cut() {
  if (ftruncate(fd_, 0) != 0) fail(errno, FileOperation::write);
}

std::size_t PosixFileMedium::write(std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
      break;  // the medium is full: the caller sees the short count
    } else {
      fail(errno, FileOperation::write);
    }
  }
  return written;
}

void PosixFileMedium::sync() {
  if (fsync(fd_) != 0) fail(errno, FileOperation::write);
}

void PosixFileMedium::close() {
  // Forgotten before closing, so the destructor cannot close the same number again after a
  // failure.
  int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(errno, FileOperation::write);
}

void PosixFileMedium::close_quietly() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
