/*
 * Loads a whole file into memory and passes it to parse_board_file once it has proved to be a
 * regular file within the size limit and without NUL bytes. Failures, the parser's included, come
 * back without a board and with a problem that begins with the path.
 */
#include "door/board_file_reading.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Far more than twelve rows of art and five texts take.
constexpr std::size_t largest_board_file = std::size_t{256} * 1024;

}  // namespace

BoardFileReading read_board_file(const std::string& path) {
  auto problem = [&](const std::string& what) {
    return BoardFileReading{std::nullopt, path + ":" + what};
  };
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one; fstat then turns both away.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return problem(std::string(" ") + std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return problem(" not a regular file");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno.
      int error_number = errno;
      close(fd);
      return problem(std::string(" ") + std::strerror(error_number));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Tested after each block, so memory use stays within one buffer of the limit even if the file
    // grows while it is read.
    if (text.size() > largest_board_file) {
      close(fd);
      return problem(" larger than 256 KiB: not a board file");
    }
  }
  close(fd);
  if (auto nul = text.find('\0'); nul != std::string::npos)
    return problem(" holds a NUL byte: not a board file");
  auto reading = parse_board_file(text);
  if (!reading.board) return problem(reading.problem);
  return reading;
}
