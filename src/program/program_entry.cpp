// The program's own run: the caller's connection and the current folder.
#include "program/program_entry.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "board/built_in_board.hpp"
#include "connection/caller_connection.hpp"
#include "connection/plain_line.hpp"
#include "connection/signal_notices.hpp"
#include "connection/telnet_session.hpp"
#include "connection/transport.hpp"
#include "console/escape_sequences.hpp"
#include "console/plain_screen.hpp"
#include "console/screen.hpp"
#include "file/posix_file_medium.hpp"
#include "form/form_driver.hpp"
#include "form/plain_form.hpp"
#include "program/board_file_reading.hpp"
#include "program/caller_terminal.hpp"
#include "program/command_line.hpp"
#include "program/run_policy.hpp"
#include "review/review_commands.hpp"

namespace {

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

// What the caller's line speaks: telnet on a TCP connection, plain bytes
// anywhere else.
std::unique_ptr<LineProtocol> protocol_for(const RunPolicy& policy) {
  if (policy.connection.telnet) return std::make_unique<TelnetSession>();
  return std::make_unique<PlainLine>(!isatty(policy.connection.in_fd));
}

// What a run of either form is given beside its screen and loop.
struct RunPlace {
  const RunPolicy& policy;
  CallerConnection& connection;
  Transport::Line line;
  const Board& board;
  FileMedium& medium;

  // The form `run` fills in once the start has settled, unless the start
  // ended the run.
  template <class Form>
  RunReport after_the_start(std::optional<RunEnding> ended, Display& display, RunLoop& loop,
                            RunLoop::Caller& caller, Form&& run) const {
    caller = loop.caller();
    RunReport report;
    if (ended) {
      report.ending = *ended;
      return report;
    }
    FormIo io{board, connection, display, loop, medium};
    io.hands_back_connection = line == Transport::Line::socket || line == Transport::Line::pipe;
    report = run(io);
    caller = loop.caller();
    return report;
  }
};

// The painted form: the caller's terminal found out first.
RunReport paint_the_form(const RunPlace& place, Charset charset, RunLoop::Caller& caller) {
  TextConsole console;
  Screen screen(console, place.connection, TerminalDialect{place.policy.bbs_caller()});
  RunLoop loop(place.connection, screen, place.policy.limits);
  std::optional<RunEnding> ended =
      find_caller_terminal(loop, place.line, charset, place.policy.bbs_caller());
  if (!ended) ended = loop.wait_while_held();
  return place.after_the_start(ended, screen, loop, caller,
                               [&](FormIo& io) { return run_form(io, console); });
}

// The plain form: nothing can be asked of a terminal without ANSI, so the
// character set is the one given, else the one a caller of this kind most
// likely has.
RunReport write_the_plain_form(const RunPlace& place, Charset charset, RunLoop::Caller& caller) {
  bool bbs_caller = place.policy.bbs_caller();
  bool cp437 = charset == Charset::automatic ? bbs_caller : charset == Charset::cp437;
  PlainScreen screen(place.connection, cp437);
  RunLoop loop(place.connection, screen, place.policy.limits);
  loop.assume_cp437(cp437, true);
  std::optional<RunEnding> ended = loop.start(false, false);  // the connection's own answers
  return place.after_the_start(ended, screen, loop, caller,
                               [&](FormIo& io) { return run_plain_form(io, screen); });
}

void run_on(const RunPolicy& policy, Charset charset, const Board& board, int folder) {
  Transport transport(policy.connection, policy.limits,
                      policy.ansi ? esc::restore_modes() : std::string());
  std::unique_ptr<LineProtocol> protocol = protocol_for(policy);
  CallerConnection connection(transport, *protocol);
  RunReport report;
  RunLoop::Caller caller;
  try {
    PosixFileMedium medium(folder, policy.keep_backups);
    RunPlace place{policy, connection, transport.line(), board, medium};
    report = policy.ansi ? paint_the_form(place, charset, caller)
                         : write_the_plain_form(place, charset, caller);
  } catch (const std::bad_alloc&) {
    // Out of memory outside the form's steps (which end such a run
    // themselves): the file is closed and the terminal restored on the way
    // out here, and the run is logged as the failure it is.
    report.ending = RunEnding::failed;
    report.failure = "Out of memory";
  }
  policy.finish(report, std::string(policy.ansi ? "" : "plain, ") + describe(caller));
}

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
  notices::install();
  open_standard_descriptors();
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
    case CommandLine::Action::list:
      return list_command(line.review_path, line.all, line.json);
    case CommandLine::Action::show:
      return show_command(line.review_path, line.json);
    case CommandLine::Action::check_board:
    case CommandLine::Action::form:
      break;
  }
  // The board: the one named, else the sysop's default file when it is
  // there, else the built-in one.
  std::optional<std::string> board_file = line.board_file;
  if (!board_file && access(default_board_file, F_OK) == 0) board_file = default_board_file;
  std::optional<Board> board_read;
  if (board_file) {
    BoardFileReading reading = read_board_file(*board_file);
    if (!reading.board) {
      std::fprintf(stderr, "bbsapply: %s\n", reading.problem.c_str());
      return 2;
    }
    if (line.action == CommandLine::Action::check_board) {
      std::printf("%s: the board is sound\n", board_file->c_str());
      return 0;
    }
    board_read = std::move(reading.board);
  }
  const Board& board = board_read ? *board_read : built_in_board();
  RunPolicyReading reading = run_policy_for(line.run_options(), StartedOn::this_process());
  if (!reading.run) {
    std::fprintf(stderr, "bbsapply: %s\n", reading.problem.c_str());
    return 2;
  }
  // Where the applications go: a folder the program can write in, checked
  // before anything is drawn.
  int folder = AT_FDCWD;
  if (line.folder) {
    folder = open(line.folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
      std::fprintf(stderr, "bbsapply: --folder %s: %s\n", line.folder->c_str(),
                   std::strerror(errno));
      return 2;
    }
  }
  run_on(*reading.run, line.charset, board, folder);
  if (folder != AT_FDCWD) close(folder);
  return 0;
}
