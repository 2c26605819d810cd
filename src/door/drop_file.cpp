/*
 * Turns a path into a checked DropFile or a problem that names the path. The file's name picks the
 * format, the whole text is read and handed to parse_drop_file, and for a telnet caller the
 * descriptor found in it is then checked and prepared. The steps run in that order, and the first
 * one to fail decides the message.
 */
#include "door/drop_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "connection/socket_kind.hpp"
#include "door/drop_file_name.hpp"
#include "file/whole_file.hpp"

namespace {

constexpr std::size_t largest_file = std::size_t{64} * 1024;

DropFileReading problem(std::string text) { return {std::nullopt, std::move(text)}; }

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
  // AT_FDCWD makes a relative path start from the working directory.
  WholeFile file = read_whole_file(AT_FDCWD, path, largest_file);
  switch (file.fault) {
    case WholeFile::Fault::none:
      break;
    case WholeFile::Fault::cannot_open:
    case WholeFile::Fault::cannot_read:
      return named(std::strerror(file.error_number));
    case WholeFile::Fault::directory:
      return named("is a directory");
    case WholeFile::Fault::not_regular:
      return named("is not a regular file");
    case WholeFile::Fault::too_large:
      return named("is larger than 64 KiB");
  }
  const std::string& text = file.text;
  if (text.find('\0') != std::string::npos) return named("holds a NUL byte: not a drop file");
  auto reading = parse_drop_file(name->format, text, name->node);
  // A problem with no line of its own, such as too few lines, comes out as "door.sys: has 5 lines,
  // 20 are needed".
  if (!reading.drop) return at_line(reading.problem);
  // With the other comm types the handle is left unchecked, as the caller is then on standard
  // input and output.
  if (reading.drop->comm_type == DropFile::CommType::telnet) {
    int handle = reading.drop->handle;
    if (auto wrong = socket_problem(handle); !wrong.empty()) return at_line(wrong);
    fcntl(handle, F_SETFD, FD_CLOEXEC);
    reading.drop->peer = peer_address(handle);
  }
  return reading;
}
