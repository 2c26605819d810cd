#include "door/drop_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "connection/socket_kind.hpp"
#include "door/drop_file_name.hpp"

namespace {

constexpr std::size_t largest_file = std::size_t{64} * 1024;

DropFileReading problem(std::string text) { return {std::nullopt, std::move(text)}; }

// Reads the whole file, no more than one byte past the largest one taken.
std::optional<std::string> contents(int fd, std::string& error) {
  std::string text;
  char buffer[4096];
  while (text.size() <= largest_file) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  error = "is larger than 64 KiB";
  return std::nullopt;
}

std::string socket_problem(int handle) {
  std::string which = "line 2: descriptor " + std::to_string(handle);
  switch (socket_kind(handle)) {
    case SocketKind::not_open:
      return which + " is not open";
    case SocketKind::not_a_socket:
      return which + " is not a socket";
    case SocketKind::not_a_stream:
      return which + " is not a stream socket";
    case SocketKind::not_connected:
      return which + " is not connected";
    case SocketKind::tcp:
    case SocketKind::local:
      break;
  }
  return {};
}

}  // namespace

DropFileReading read_drop_file(const std::string& path) {
  auto name = drop_file_name(path);
  if (!name) return problem(path + ": unknown drop file; " + accepted_drop_file_names);
  auto named = [&](const std::string& what) { return problem(path + ": " + what); };
  auto at_line = [&](const std::string& what) {
    // "door.sys line 18: ..." for a problem with a line, else "door.sys: ..."
    return what.rfind("line ", 0) == 0 ? problem(path + " " + what) : named(what);
  };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return named(std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return named(S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file");
  }
  std::string error;
  auto text = contents(fd, error);
  close(fd);
  if (!text) return named(error);
  if (text->find('\0') != std::string::npos) return named("holds a NUL byte: not a drop file");
  auto reading = parse_drop_file(name->format, *text, name->node);
  if (!reading.drop) return at_line(reading.problem);
  if (reading.drop->comm_type == DropFile::CommType::telnet) {
    if (auto wrong = socket_problem(reading.drop->handle); !wrong.empty()) return at_line(wrong);
  }
  return reading;
}
