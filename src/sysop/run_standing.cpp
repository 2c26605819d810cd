/*
 * Tells whether a file's writer is still at work by trying, without waiting, for a shared lock on
 * it.
 */
#include "sysop/run_standing.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "file/descriptor.hpp"

RunStanding run_standing(int folder_fd, const std::string& name) {
  RunStanding standing;
  // O_NONBLOCK keeps the open from hanging on a FIFO, which the regular-file check then turns
  // away.
  Descriptor fd{openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat status {};
  if (!fd || fstat(fd.get(), &status) != 0) {
    standing.why = std::strerror(errno);
    return standing;
  }
  if (!S_ISREG(status.st_mode)) {
    standing.why = "not an application file";
    return standing;
  }
  standing.file = {status.st_ino, static_cast<std::int64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtime), status.st_mtim.tv_nsec};
  // A shared lock is refused while another descriptor holds an exclusive one.
  standing.state = flock(fd.get(), LOCK_SH | LOCK_NB) == 0 ? RunStanding::State::ended
                                                           : RunStanding::State::under_way;
  return standing;
}
