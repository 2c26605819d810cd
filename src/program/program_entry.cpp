// The program's own run: the caller's connection and the current folder.
#include "program/program_entry.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "board/built_in_board.hpp"
#include "connection/signal_notices.hpp"
#include "door/door_log.hpp"
#include "program/board_file_reading.hpp"
#include "program/caller_run.hpp"
#include "program/command_line.hpp"
#include "program/run_policy.hpp"
#include "program/start_refusal.hpp"
#include "review/application_report.hpp"
#include "run/sysop_note.hpp"
#include "sysop/asked_answers.hpp"
#include "sysop/decide_command.hpp"
#include "sysop/notify_command.hpp"
#include "sysop/purge_command.hpp"
#include "sysop/review_commands.hpp"
#include "sysop/web_page.hpp"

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

// The caller's place when the drop file the board named cannot be read:
// a door's caller, on standard input and output as far as can be told, on
// a node that --node may name.
RunPolicy policy_without_drop_file(const CommandLine& line, const StartedOn& started) {
  RunOptions options = line.run_options();
  options.drop_file.reset();
  RunPolicy policy = run_policy_for(options, started);
  policy.door = true;
  policy.place.node_known = line.node.has_value();
  std::string name = *line.drop_file;
  policy.place.drop_file = name.substr(name.rfind('/') + 1);
  return policy;
}

// What a sysop's command did, in the system log, under the command's name.
std::function<void(int, const std::string&)> command_log(const std::string& command) {
  return [command](int severity, const std::string& text) {
    send_to_system_log(DoorLogLine{severity, command + ": " + text});
  };
}

// The board's mail as the command line and the board have it, saying
// what it did in the system log. `board` none: the board file has a fault,
// and the board's names and texts are not known.
BoardMailing board_mailing(const CommandLine& line, const Board* board,
                           const std::string& command) {
  BoardMailing mailing;
  if (board) {
    mailing.texts = &board->sysop;
    mailing.short_name = shown_text(board->short_name, true);
    mailing.name = shown_text(board->name, true);
  }
  mailing.sysop_address = line.mail_to;
  mailing.sendmail = line.sendmail;
  mailing.log = command_log(command);
  return mailing;
}

// The sysop's commands, on the board in use (`board`; none: the board
// file has a fault, and each file is read by its own labels).
int sysop_command(const CommandLine& line, const Board* board, const std::string& board_file) {
  FileLabels labels = board ? asked_answers(board->questions) : FileLabels{};
  switch (line.action) {
    case CommandLine::Action::list:
      return list_command(line.review_path, line.all, line.json, labels,
                          board ? board->list_columns : std::vector<std::string>{}, line.states);
    case CommandLine::Action::show:
      return show_command(line.review_path, line.json, labels);
    case CommandLine::Action::notify:
      return notify_command(line.review_path, labels,
                            NotifySettings{board_mailing(line, board, "notify"), line.digest});
    case CommandLine::Action::decide: {
      Decision decision{line.decision, line.note,
                        line.on_decision.value_or(board ? board->sysop.decision_command : "")};
      return decide_command(line.review_path, labels, decision,
                            board_mailing(line, board, "decision"));
    }
    case CommandLine::Action::purge: {
      PurgeSettings settings;
      settings.older_than_days = line.older_than.value_or(0);
      if (!line.states.empty()) settings.states = line.states;
      settings.dry_run = line.dry_run;
      settings.log = command_log("purge");
      return purge_command(line.review_path, labels, settings);
    }
    case CommandLine::Action::web_page: {
      std::string problem =
          write_web_page(line.web_files.value_or(installed_web_files()), line.web_page, *board);
      if (problem.empty()) return 0;
      note_to_sysop(problem);
      return 2;
    }
    case CommandLine::Action::check_board:
      std::printf("%s: the board is sound\n", board_file.c_str());
      return 0;
    case CommandLine::Action::form:
    case CommandLine::Action::help:
    case CommandLine::Action::version:
    case CommandLine::Action::usage_error:
      break;
  }
  return 2;  // not a sysop's command
}

// The commands that go on without the board when its file has a fault:
// they read each file by its own labels.
bool goes_on_without_board(CommandLine::Action action) {
  return action == CommandLine::Action::list || action == CommandLine::Action::show ||
         action == CommandLine::Action::notify || action == CommandLine::Action::purge;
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
      // One line naming what is wrong, and where the options are told.
      note_to_sysop(line.problem);
      std::fputs("bbsapply --help shows the options.\n", stderr);
      return 2;
    case CommandLine::Action::list:
    case CommandLine::Action::show:
    case CommandLine::Action::notify:
    case CommandLine::Action::decide:
    case CommandLine::Action::purge:
    case CommandLine::Action::web_page:
    case CommandLine::Action::check_board:
    case CommandLine::Action::form:
      break;
  }
  // The board: the one named, else the sysop's default file when it is
  // there, else the built-in one.
  std::optional<std::string> board_file = line.board_file;
  if (!board_file && access(default_board_file, F_OK) == 0) board_file = default_board_file;
  std::optional<BoardFileReading> board_reading;
  if (board_file) board_reading = read_board_file(*board_file);
  auto board_in_use = [&]() -> const Board& {
    return board_reading ? *board_reading->board : built_in_board();
  };
  if (line.action != CommandLine::Action::form) {
    if (board_reading && !board_reading->board) {
      if (!goes_on_without_board(line.action)) {
        note_to_sysop(board_reading->problem);
        return 2;
      }
      note_to_sysop(board_reading->problem + " (each file is read by its own labels)");
      send_to_system_log(DoorLogLine{4, board_reading->problem});
      return sysop_command(line, nullptr, *board_file);
    }
    return sysop_command(line, &board_in_use(), board_file.value_or(""));
  }
  // A caller's run: where the caller is comes first, so that a run that
  // cannot start is told to the sysop and the caller where they are.
  StartedOn started = StartedOn::this_process();
  std::optional<DropFile> drop;
  if (line.drop_file) {
    DropFileReading reading = read_drop_file(*line.drop_file);
    if (!reading.drop)
      return refuse_start(policy_without_drop_file(line, started), reading.problem);
    drop = std::move(reading.drop);
  }
  const RunPolicy policy = run_policy_for(line.run_options(), started, drop ? &*drop : nullptr);
  if (board_reading && !board_reading->board) return refuse_start(policy, board_reading->problem);
  const Board& board = board_in_use();
  // Where the applications go: a folder the program can write in, checked
  // before anything is drawn.
  int folder = AT_FDCWD;
  if (line.folder) {
    folder = open(line.folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
      return refuse_start(policy, "--folder " + *line.folder + ": " + std::strerror(errno));
  }
  run_on(policy, line.known_charset(), board, folder);
  if (folder != AT_FDCWD) close(folder);
  return 0;
}
