// The program's own run: the caller's connection and the current folder.
// Built into each program separately, so that the CP437 build can differ
// from the default one in how it talks to the terminal.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "door/program_entry.hpp"
#include "door/command_line.hpp"
#include "door/door_log.hpp"
#include "door/drop_file.hpp"
#include "form/form_driver.hpp"
#include "file/posix_file_medium.hpp"
#include "form/window_check.hpp"
#include "connection/posix_terminal.hpp"
#include "console/screen.hpp"
#include "connection/signal_notices.hpp"
#include "console/terminal_dialect.hpp"

namespace {

// A door's caller who sends no key for this long has left.
constexpr std::chrono::minutes door_idle_limit{5};

// Descriptors 0, 1 and 2 are open before anything else is made, so that no
// pipe or file of ours takes their place; a missing standard input reads as
// an input that has ended.
void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// Standard input is a TCP socket: a board that passes the caller's raw
// socket, inetd, or a systemd socket unit. A local socket is not telnet.
bool is_tcp_socket(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

int run_on(Connection connection, const DropFile* door) {
  PosixTerminal terminal(connection);
  TextConsole console;
  Screen screen(console, terminal, build_dialect);
  KeyboardInput keyboard(terminal, screen, build_dialect.cp437);
  PosixFileMedium medium(AT_FDCWD, door != nullptr);
  RunReport report;
  FormIo io{terminal, console, screen, keyboard, medium, {}, &report};
  if (door) {
    keyboard.set_limits(std::chrono::minutes(door->minutes_left), door_idle_limit);
  }
  if (wait_for_large_enough_window(terminal, keyboard)) {
    run_form(io);
  } else {
    report.ending = ending_for(keyboard.cause());
  }
  if (door) send_to_system_log(door_log_line(door->node, report));
  return 0;
}

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
  notices::install();
  open_standard_descriptors();
  // The caller on standard input and output: a terminal, a pipe or a socket.
  const Connection standard_io{0, 1, is_tcp_socket(0), false};
  CommandLine line = parse_command_line(arguments);
  switch (line.action) {
    case CommandLine::Action::help:
      std::fputs(usage_text().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::fputs(version_text().c_str(), stdout);
      return 0;
    case CommandLine::Action::usage_error:
      std::fprintf(stderr, "bbsapply: %s\n%s", line.problem.c_str(), usage_text().c_str());
      return 2;
    case CommandLine::Action::form:
      return run_on(standard_io, nullptr);
    case CommandLine::Action::door:
      break;
  }
  DropFileReading reading = read_drop_file(line.drop_file);
  if (!reading.drop) {
    std::fprintf(stderr, "bbsapply: %s\n", reading.problem.c_str());
    return 2;
  }
  const DropFile& door = *reading.drop;
  if (door.comm_type == DropFile::CommType::telnet) {
    int socket = door.handle;
    fcntl(socket, F_SETFD, FD_CLOEXEC);
    return run_on(Connection{socket, socket, true, true}, &door);
  }
  return run_on(standard_io, &door);
}
