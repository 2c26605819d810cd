#include "file/posix_file_medium.hpp"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "file/file_errors.hpp"
#include "run/run_error.hpp"

namespace {

[[noreturn]] void fail(int error_number, FileOperation operation) {
  throw RunError(file_error_message(error_number, operation));
}

// Never follows a symbolic link, and never blocks on a FIFO or a device.
constexpr int look_flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A file this program may have written: a regular file of one link (no
// other name of it lies anywhere), owned by the program's user.
bool ours(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == geteuid();
}

// The path by which a descriptor's own file is opened again or linked.
std::string path_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// What stands under a name, looked at without opening it: opening a device
// can have effects of its own, and a FIFO can block. Nothing there (or
// another user's unreadable file) leaves it to the open.
enum class Kind { none, plain, link, other };
Kind kind_at(int folder_fd, const std::string& name) {
  struct stat status {};
  if (fstatat(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return Kind::none;
    fail(errno, FileOperation::open);
  }
  if (S_ISLNK(status.st_mode)) return Kind::link;
  return S_ISREG(status.st_mode) ? Kind::plain : Kind::other;
}

}  // namespace

PosixFileMedium::PosixFileMedium(int folder_fd, bool keep_backups)
    : folder_fd_(folder_fd), keep_backups_(keep_backups) {
  mode_t mask = umask(0);
  umask(mask);
  private_mode_ = created_mode & ~mask;
}

void PosixFileMedium::add_note(const std::string& text) {
  note_ += (note_.empty() ? "" : "; ") + text;
}

void PosixFileMedium::give_up(int error_number) {
  close_quietly();
  fail(error_number, FileOperation::open);
}

void PosixFileMedium::choose_name(const std::string& disk_name) {
  for (int beside = 0; beside <= most_backups; ++beside) {
    bool own_name = beside == 0;
    std::string name = own_name ? disk_name : application_format::beside_name(disk_name, beside);
    Kind kind = kind_at(folder_fd_, name);
    // What is no plain file under the name itself is refused; beside it, passed by.
    if (kind == Kind::link || kind == Kind::other) {
      if (own_name) fail(EACCES, FileOperation::open);
      continue;
    }
    name_ = name;
    if (kind == Kind::none) return;
    Descriptor fd{::openat(folder_fd_, name.c_str(), look_flags)};
    int open_error = fd ? 0 : errno;
    struct stat status {};
    if (open_error == ENOENT) return;  // gone meanwhile: a new file takes the name
    if (fd) {
      if (fstat(fd.get(), &status) != 0) fail(errno, FileOperation::open);
      if (ours(status)) {
        earlier_ = std::move(fd);
        earlier_status_ = status;
        return;
      }
    } else if (open_error == ELOOP ? own_name : open_error != EACCES) {
      // A link swapped in under the name is never followed; what cannot be looked at is said.
      fail(open_error, FileOperation::open);
    } else if (open_error == EACCES &&
               fstatat(folder_fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               status.st_uid == geteuid()) {
      fail(EACCES, FileOperation::open);  // a file of ours nobody may read: not to be replaced
    }
    // Planted. At a local terminal a file the run may not write under the
    // name itself is the form's "Path/File access error".
    if (!keep_backups_ && own_name) {
      Descriptor writable{fd ? ::open(path_of(fd.get()).c_str(), O_WRONLY | O_CLOEXEC) : -1};
      if (!writable) fail(EACCES, FileOperation::open);
    }
    if (first_name_.empty()) first_name_ = name;
  }
  fail(EACCES, FileOperation::open);
}

void PosixFileMedium::open(const std::string& disk_name) {
  note_.clear();
  first_name_.clear();
  choose_name(disk_name);
  if (earlier_) {
    // A file of ours made read-only is kept so (root could otherwise write it).
    if ((earlier_status_.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) give_up(EACCES);
    if (flock(earlier_.get(), LOCK_EX | LOCK_NB) != 0) give_up(errno);
  }
  if (!first_name_.empty()) {
    add_note(first_name_ +
             " is not this program's file (another user's, or linked elsewhere): left alone, the "
             "application is " +
             name_);
  }
  if (earlier_ && keep_backups_) {
    make_new_file();
  } else if (earlier_) {
    // In place: the very file checked, opened again for writing.
    fd_.reset(::open(path_of(earlier_.get()).c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd_) give_up(errno);
  } else {
    // Nothing under the name: the file made here is the run's own, whatever is swapped later.
    fd_.reset(::openat(folder_fd_, name_.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created_mode));
    // EEXIST: another copy made it at the same moment; it writes it.
    if (!fd_) give_up(errno == EEXIST ? EWOULDBLOCK : errno);
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) give_up(errno);
  }
  fchmod(fd_.get(), private_mode_);
}

void PosixFileMedium::make_new_file() {
  fd_.reset(::openat(folder_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, created_mode));
  if (!fd_ && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system that makes no file without a name: a hidden one, which
    // no listing takes for an application.
    hidden_name_ = "." + name_ + ".~new~" + std::to_string(getpid());
    fd_.reset(::openat(folder_fd_, hidden_name_.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created_mode));
    if (!fd_) hidden_name_.clear();
  }
  if (!fd_) give_up(errno);
  named_ = false;
}

void PosixFileMedium::cut() {
  if (!keep_backups_) {
    if (ftruncate(fd_.get(), 0) != 0) fail(errno, FileOperation::write);
    return;
  }
  if (earlier_) keep_earlier();
  name_new_file();
}

int PosixFileMedium::backup_number_to_take() {
  int oldest = 0;
  timespec oldest_time{};
  for (int number = 1; number <= most_backups; ++number) {
    struct stat status {};
    if (fstatat(folder_fd_, backup_name(number).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return number;
      continue;
    }
    bool older = oldest == 0 || std::pair(status.st_mtim.tv_sec, status.st_mtim.tv_nsec) <
                                    std::pair(oldest_time.tv_sec, oldest_time.tv_nsec);
    if (ours(status) && older) {
      oldest = number;
      oldest_time = status.st_mtim;
    }
  }
  if (oldest == 0) fail(EMFILE, FileOperation::write);  // every number another user's
  if (unlinkat(folder_fd_, backup_name(oldest).c_str(), 0) != 0) fail(errno, FileOperation::write);
  add_note(backup_name(oldest) + " removed, the oldest of " + std::to_string(most_backups) +
           " backups");
  return oldest;
}

void PosixFileMedium::keep_earlier() {
  for (int tries = 0; tries <= most_backups; ++tries) {
    std::string backup = backup_name(backup_number_to_take());
    if (renameat2(folder_fd_, name_.c_str(), folder_fd_, backup.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;  // taken meanwhile: the next
      if (errno == ENOENT) break;     // gone meanwhile: nothing to keep
      fail(errno, FileOperation::write);
    }
    struct stat moved {};
    if (fstatat(folder_fd_, backup.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0 ||
        moved.st_ino != earlier_status_.st_ino || moved.st_dev != earlier_status_.st_dev) {
      add_note(name_ + " was swapped before it moved aside: " + backup +
               " is not the earlier application");
    }
    // The earlier application as it was (its times), no more open than a file made now.
    fchmod(earlier_.get(), earlier_status_.st_mode & created_mode);
    break;
  }
  earlier_.reset();
}

void PosixFileMedium::name_new_file() {
  if (named_) return;
  std::string wanted = name_;
  for (int beside = 1;; ++beside) {
    int done = hidden_name_.empty() ? linkat(AT_FDCWD, path_of(fd_.get()).c_str(), folder_fd_,
                                             name_.c_str(), AT_SYMLINK_FOLLOW)
                                    : renameat2(folder_fd_, hidden_name_.c_str(), folder_fd_,
                                                name_.c_str(), RENAME_NOREPLACE);
    if (done == 0) break;
    // The name was taken meanwhile: the application takes one of its own beside it.
    if (errno != EEXIST || beside > most_backups) fail(errno, FileOperation::write);
    name_ = application_format::beside_name(first_name_.empty() ? wanted : first_name_, beside);
  }
  if (name_ != wanted) add_note(wanted + " was taken meanwhile: the application is " + name_);
  hidden_name_.clear();
  named_ = true;
}

std::size_t PosixFileMedium::write(std::string_view bytes) {
  fchmod(fd_.get(), private_mode_);  // whatever changed it meanwhile
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd_.get(), bytes.data() + written, bytes.size() - written);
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
  if (fsync(fd_.get()) != 0) fail(errno, FileOperation::write);
}

void PosixFileMedium::close() {
  earlier_.reset();
  if (int error_number = fd_.close(); error_number != 0) fail(error_number, FileOperation::close);
}

void PosixFileMedium::close_quietly() {
  fd_.reset();
  earlier_.reset();
  // A hidden file that never took its name goes with the run.
  if (!hidden_name_.empty()) unlinkat(folder_fd_, hidden_name_.c_str(), 0);
  hidden_name_.clear();
}
