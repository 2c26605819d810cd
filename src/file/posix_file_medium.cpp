#include "file/posix_file_medium.hpp"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/run_error.hpp"
#include "file/file_errors.hpp"

namespace {

[[noreturn]] void fail(int error_number, FileOperation operation) {
  throw RunError(file_error_message(error_number, operation));
}

// Never follows a symbolic link, and never blocks on a FIFO or a device.
constexpr int open_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

void PosixFileMedium::open(const std::string& disk_name) {
  // Reading too, where the old content may have to be kept.
  int flags = keep_backups_ ? (open_flags & ~O_WRONLY) | O_RDWR : open_flags;
  int fd = ::openat(folder_fd_, disk_name.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    int created = ::openat(folder_fd_, disk_name.c_str(), flags | O_CREAT | O_EXCL, 0666);
    // EEXIST: another copy created it at the same moment; its lock decides.
    if (created < 0 && errno != EEXIST) fail(errno, FileOperation::open);
    if (created >= 0) ::close(created);
    fd = ::openat(folder_fd_, disk_name.c_str(), flags);
  }
  if (fd < 0) fail(errno, FileOperation::open);
  struct stat status {};
  // A folder, a FIFO or a device in the file's place; a file without any
  // write permission (which root could otherwise still replace); a hard
  // link, whose other names may lie anywhere.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || status.st_nlink > 1) {
    ::close(fd);
    fail(EACCES, FileOperation::open);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error_number = errno;
    ::close(fd);
    fail(error_number, FileOperation::open);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  name_ = disk_name;
}

void PosixFileMedium::cut() {
  if (keep_backups_) keep_backup();
  if (ftruncate(fd_, 0) != 0) fail(errno, FileOperation::write);
}

void PosixFileMedium::keep_backup() {
  struct stat status {};
  if (fstat(fd_, &status) != 0) fail(errno, FileOperation::write);
  if (status.st_size == 0) return;  // nothing to lose
  std::string content(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < content.size()) {
    ssize_t n = pread(fd_, content.data() + got, content.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, FileOperation::write);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  content.resize(got);
  int backup = -1;
  std::string backup_name;
  for (int n = 1; backup < 0; ++n) {
    backup_name = name_ + ".~" + std::to_string(n) + "~";
    backup = ::openat(folder_fd_, backup_name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (backup < 0 && errno != EEXIST) fail(errno, FileOperation::write);
  }
  // A backup cut short is no backup: it goes, and the old application stays
  // whole under its name.
  auto give_up = [&](int error_number) {
    ::close(backup);
    ::unlinkat(folder_fd_, backup_name.c_str(), 0);
    fail(error_number, FileOperation::write);
  };
  std::size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(backup, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) give_up(n == 0 ? ENOSPC : errno);
    written += static_cast<std::size_t>(n);
  }
  // The old application is safe on the medium before the name's file is cut.
  if (fsync(backup) != 0) give_up(errno);
  if (::close(backup) != 0) {
    int error_number = errno;
    ::unlinkat(folder_fd_, backup_name.c_str(), 0);
    fail(error_number, FileOperation::write);
  }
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
  int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(errno, FileOperation::close);
}

void PosixFileMedium::close_quietly() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
