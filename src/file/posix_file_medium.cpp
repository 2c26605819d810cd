#include "file/posix_file_medium.hpp"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "file/file_errors.hpp"
#include "run/run_error.hpp"

namespace {

[[noreturn]] void fail(int error_number, FileOperation operation) {
  throw RunError(file_error_message(error_number, operation));
}

// Never follows a symbolic link, and never blocks on a FIFO or a device.
constexpr int open_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What stands under a name, looked at without opening it: opening a device
// can have effects of its own, and a FIFO can block.
void refuse_what_is_no_plain_file(int folder_fd, const std::string& name) {
  struct stat status {};
  if (fstatat(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    fail(errno, FileOperation::open);
  }
  if (S_ISLNK(status.st_mode)) fail(ELOOP, FileOperation::open);
  if (!S_ISREG(status.st_mode)) fail(EACCES, FileOperation::open);
}

// Copies [from, to) of one descriptor to another, a piece at a time.
bool copy_range(int from_fd, int to_fd, off_t from, off_t to, int& error_number) {
  char piece[64 * 1024];
  while (from < to) {
    auto wanted =
        static_cast<std::size_t>(std::min<off_t>(to - from, static_cast<off_t>(sizeof piece)));
    ssize_t got = pread(from_fd, piece, wanted, from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error_number = got == 0 ? EIO : errno;
      return false;
    }
    for (ssize_t put = 0; put < got;) {
      ssize_t n = pwrite(to_fd, piece + put, static_cast<std::size_t>(got - put), from + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_number = n == 0 ? ENOSPC : errno;
        return false;
      }
      put += n;
    }
    from += got;
  }
  return true;
}

// The whole file, its holes kept holes: only the stretches that hold data
// are read, so a huge sparse file costs what it holds.
bool copy_file(int from_fd, int to_fd, off_t size, int& error_number) {
  for (off_t at = 0; at < size;) {
    off_t data = lseek(from_fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end
    if (data < 0) data = at;                // a file system without holes: all data
    off_t hole = lseek(from_fd, data, SEEK_HOLE);
    if (hole < 0) hole = size;
    if (!copy_range(from_fd, to_fd, data, std::min(hole, size), error_number)) return false;
    at = hole;
  }
  if (ftruncate(to_fd, size) != 0) {
    error_number = errno;
    return false;
  }
  return true;
}

}  // namespace

PosixFileMedium::PosixFileMedium(int folder_fd, bool keep_backups)
    : folder_fd_(folder_fd), keep_backups_(keep_backups) {
  mode_t mask = umask(0);
  umask(mask);
  private_mode_ = created_mode & ~mask;
}

namespace {

// A file this program may have written: a regular file of one link (no
// other name of it lies anywhere), owned by the program's user.
bool ours(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == geteuid();
}

}  // namespace

void PosixFileMedium::open(const std::string& disk_name) {
  refuse_what_is_no_plain_file(folder_fd_, disk_name);
  name_ = disk_name;
  // Reading too, where the old content may have to be kept.
  int flags = keep_backups_ ? (open_flags & ~O_WRONLY) | O_RDWR : open_flags;
  int fd = ::openat(folder_fd_, disk_name.c_str(), flags);
  bool made_here = false;
  if (fd < 0 && errno == ENOENT) {
    fd = ::openat(folder_fd_, disk_name.c_str(), flags | O_CREAT | O_EXCL, created_mode);
    made_here = fd >= 0;
    // EEXIST: another copy created it at the same moment; its lock decides.
    if (fd < 0 && errno == EEXIST) fd = ::openat(folder_fd_, disk_name.c_str(), flags);
  }
  if (fd < 0) fail(errno, FileOperation::open);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    int error_number = errno;
    ::close(fd);
    fail(error_number, FileOperation::open);
  }
  if (!made_here && !ours(status)) {
    // Planted: left exactly as it is, the application beside it.
    ::close(fd);
    fd = open_beside_planted(disk_name);
    if (fstat(fd, &status) != 0) status = {};
  } else if (!made_here && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // A file of ours made read-only is kept so (root could otherwise write it).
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
  // Said now, right after the handle, rather than after the caller's last answer.
  if (keep_backups_ && status.st_size > 0 && free_backup_number() == 0) {
    close_quietly();
    throw RunError("Too many files");
  }
}

int PosixFileMedium::open_beside_planted(const std::string& disk_name) {
  for (int number = 1; number <= most_backups; ++number) {
    std::string name = backup_name(number);
    int fd = ::openat(folder_fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      created_mode);
    if (fd >= 0) {
      name_ = name;
      note_ = disk_name;
      note_ += " is not this program's file (another user's, or linked elsewhere): left alone, ";
      note_ += "the application is ";
      note_ += name;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  fail(EACCES, FileOperation::open);
}

void PosixFileMedium::cut() {
  if (keep_backups_) keep_backup();
  // From the first write on, the file's mode is the private one: an
  // earlier file's own mode went with it into its backup.
  fchmod(fd_, private_mode_);
  if (ftruncate(fd_, 0) != 0) fail(errno, FileOperation::write);
}

int PosixFileMedium::free_backup_number() const {
  for (int number = 1; number <= most_backups; ++number) {
    struct stat status {};
    if (fstatat(folder_fd_, backup_name(number).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT) {
      return number;
    }
  }
  return 0;
}

void PosixFileMedium::keep_backup() {
  struct stat status {};
  if (fstat(fd_, &status) != 0) fail(errno, FileOperation::write);
  if (status.st_size == 0) return;  // nothing to lose
  int backup = -1;
  std::string name;
  for (int number = 1; backup < 0; ++number) {
    if (number > most_backups) throw RunError("Too many files");
    name = backup_name(number);
    backup = ::openat(folder_fd_, name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (backup < 0 && errno != EEXIST) fail(errno, FileOperation::write);
  }
  // A backup cut short is no backup: it goes, and the old application stays
  // whole under its name.
  auto give_up = [&](int error_number) {
    ::close(backup);
    ::unlinkat(folder_fd_, name.c_str(), 0);
    fail(error_number, FileOperation::write);
  };
  int error_number = 0;
  // Finding the stretches of data moves the file's own write position: it is put back.
  off_t position = lseek(fd_, 0, SEEK_CUR);
  bool copied = copy_file(fd_, backup, status.st_size, error_number);
  if (lseek(fd_, position, SEEK_SET) < 0 && copied) {
    copied = false;
    error_number = errno;
  }
  if (!copied) give_up(error_number);
  // The earlier application as it was: the time it was written, and its
  // mode (no more open than a file made now).
  const timespec times[2] = {status.st_atim, status.st_mtim};
  if (fchmod(backup, status.st_mode & created_mode) != 0 || futimens(backup, times) != 0)
    give_up(errno);
  // The old application is safe on the medium before the name's file is cut.
  if (fsync(backup) != 0) give_up(errno);
  if (::close(backup) != 0) {
    error_number = errno;
    ::unlinkat(folder_fd_, name.c_str(), 0);
    fail(error_number, FileOperation::write);
  }
}

std::size_t PosixFileMedium::write(std::string_view bytes) {
  fchmod(fd_, private_mode_);  // whatever changed it meanwhile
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
