#include "file/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "file/descriptor.hpp"

WholeFile read_whole_file(int folder, const std::string& name, std::size_t most, bool follow,
                          bool listed_regular) {
  WholeFile file;
  // The type first, without opening: opening a device can have effects of
  // its own. A link not to be followed is left to the open, which refuses it.
  if (!listed_regular &&
      fstatat(folder, name.c_str(), &file.status, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(file.status.st_mode) && !S_ISLNK(file.status.st_mode)) {
    file.fault =
        S_ISDIR(file.status.st_mode) ? WholeFile::Fault::directory : WholeFile::Fault::not_regular;
    return file;
  }
  Descriptor fd{openat(folder, name.c_str(),
                       O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW))};
  if (!fd) {
    file.fault = WholeFile::Fault::cannot_open;
    file.error_number = errno;
    return file;
  }
  if (fstat(fd.get(), &file.status) != 0 || !S_ISREG(file.status.st_mode)) {
    file.fault =
        S_ISDIR(file.status.st_mode) ? WholeFile::Fault::directory : WholeFile::Fault::not_regular;
    return file;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.fault = WholeFile::Fault::cannot_read;
      file.error_number = errno;
      break;
    }
    if (n == 0) break;
    file.text.append(buffer, static_cast<std::size_t>(n));
    if (file.text.size() > most) {
      file.fault = WholeFile::Fault::too_large;
      break;
    }
    // The text has the size the file has: its end, no read more to be
    // told so.
    if (file.text.size() == static_cast<std::size_t>(file.status.st_size)) break;
  }
  return file;
}
