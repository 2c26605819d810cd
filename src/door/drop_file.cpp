#include "door/drop_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "connection/socket_kind.hpp"

namespace {

constexpr std::size_t lines_needed = 11;
constexpr std::size_t largest_file = std::size_t{64} * 1024;

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < lines_needed) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<int> number_in(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  int value = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (line.empty() || error != std::errc{} || end != line.data() + line.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

DropFileReading problem(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

DropFileReading parse_drop_file(std::string_view text) {
  auto lines = split_lines(text);
  if (lines.size() < lines_needed) {
    return problem("has " + std::to_string(lines.size()) + " lines, 11 are needed");
  }
  DropFile drop;
  struct Field {
    std::size_t line;
    const char* name;
    int* value;
  };
  int comm_type = 0;
  const Field fields[] = {{1, "the comm type", &comm_type},
                          {2, "the comm or socket handle", &drop.handle},
                          {9, "the minutes left", &drop.minutes_left},
                          {11, "the node number", &drop.node}};
  for (const Field& field : fields) {
    auto value = number_in(lines[field.line - 1]);
    if (!value)
      return problem("line " + std::to_string(field.line) + ", " + field.name +
                     ", is not a number");
    *field.value = *value;
  }
  if (comm_type > 2)
    return problem("line 1: comm type " + std::to_string(comm_type) + " is not 0, 1 or 2");
  drop.comm_type = static_cast<DropFile::CommType>(comm_type);
  return {drop, {}};
}

DropFileReading read_drop_file(const std::string& path) {
  auto named = [&](const std::string& what) { return problem(path + ": " + what); };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return named(std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return named("not a regular file");
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  while (text.size() < largest_file && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error_number = errno;
      close(fd);
      return named(std::strerror(error_number));
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  auto reading = parse_drop_file(text);
  if (!reading.drop) return named(reading.problem);
  if (reading.drop->comm_type == DropFile::CommType::telnet) {
    std::string which = "line 2: descriptor " + std::to_string(reading.drop->handle);
    switch (socket_kind(reading.drop->handle)) {
      case SocketKind::not_open:
        return named(which + " is not open");
      case SocketKind::not_a_socket:
        return named(which + " is not a socket");
      case SocketKind::not_a_stream:
        return named(which + " is not a stream socket");
      case SocketKind::not_connected:
        return named(which + " is not connected");
      case SocketKind::tcp:
      case SocketKind::local:
        break;
    }
  }
  return reading;
}
