// The sysop is told of every run that cannot start, and of how each run
// ended, in the system log (a private /dev/log of the test's own); the
// caller on a connection is told in words, without a path of the machine.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "program/start_refusal.hpp"
#include "support/board_look.hpp"
#include "support/command_run.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"
#include "support/screen_text.hpp"
#include "support/telnet_board.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The test board with a typo: a foreground of banner row 1 that is no
// digit, at column 38 of its line.
std::string board_with_a_typo() {
  std::ifstream in(test_board_file);
  std::stringstream text;
  text << in.rdbuf();
  std::string board = text.str();
  std::size_t at = board.find("banner.1.foreground = \"");
  board[at + std::string("banner.1.foreground = \"").size() + 14] = 'G';
  return board;
}

// "typo.conf:LINE:38: banner row 1: a foreground is not 0-9 or A-F".
std::string typo_fault() {
  std::string board = board_with_a_typo();
  std::size_t at = board.find("banner.1.foreground = ");
  int line = 1 + static_cast<int>(std::count(board.begin(), board.begin() + static_cast<long>(at), '\n'));
  return "typo.conf:" + std::to_string(line) + ":38: banner row 1: a foreground is not 0-9 or A-F";
}

struct Refusal {
  std::string problem;  // what the log says after "cannot start: "
  std::vector<std::string> arguments;
  std::string drop_name = {}, drop_text = {};
};

// A caller on a real TCP connection, the socket as standard input, output
// and error (as inetd gives it), of a run that cannot start.
TEST(SysopTold, ARunThatCannotStartIsLoggedInFullAndTheCallerToldInWords) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  folder.write("typo.conf", board_with_a_typo());
  const Refusal cases[] = {
      {typo_fault(), {"--board", "typo.conf"}},
      {"--folder missing: No such file or directory", {"--folder", "missing"}},
      {"DOOR.SYS line 19: minutes left is not a number", {}, "DOOR.SYS",
       "COM1:\n38400\n8\n2\n" + std::string(13, '\n') + "soon\nlater\nGR\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    PrivateLog log(folder.path());
    TelnetBoard::Options options;
    options.start = TelnetBoard::Start::socket_unit;
    options.arguments = c.arguments;
    options.drop_name = c.drop_name;
    options.drop_text = c.drop_text;
    options.error_on_connection = true;
    options.before_exec = log.in_child();
    TelnetBoard board(folder.path(), options);
    EXPECT_EQ(board.wait_exit(), 2);
    board.wait_closed(ms(1000));
    EXPECT_NE(board.raw().find(start_refusal_words), std::string::npos) << board.raw();
    EXPECT_EQ(board.raw().find('/'), std::string::npos) << "no path of the machine: " << board.raw();
    EXPECT_EQ(board.raw().find(".conf"), std::string::npos) << board.raw();
    EXPECT_EQ(board.raw().find("bbsapply:"), std::string::npos) << board.raw();
    auto line = log.next();
    ASSERT_TRUE(line) << "nothing in the log";
    EXPECT_NE(line->find("<11>"), std::string::npos) << "user.err: " << *line;
    std::string node = c.drop_name.empty() ? "]: node 1 (127.0.0.1:" : "]: node ? (DOOR.SYS, 127.0.0.1:";
    EXPECT_NE(line->find(node), std::string::npos) << *line;
    EXPECT_NE(line->find("): cannot start: " + c.problem), std::string::npos) << *line;
  }
}

// The full fault at the typo, for the sysop: a local run on a terminal has
// it on standard error, and a run whose standard error is not the caller's
// has it there too.
TEST(SysopTold, TheFaultOfABrokenBoardReachesTheSysopAtItsLineAndColumn) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  folder.write("typo.conf", board_with_a_typo());
  PrivateLog log(folder.path());
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  options.arguments = {"--board", "typo.conf"};
  options.before_exec = log.in_child();
  // Standard error here is the test's own: what the program says there is
  // read back from a file of its own.
  std::string errors = folder.file("errors");
  options.before_exec = [&, in_child = log.in_child()] {
    in_child();
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
  };
  TelnetBoard board(folder.path(), options);
  EXPECT_EQ(board.wait_exit(), 2);
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(TempFolder::read_file(errors), "bbsapply: " + typo_fault() + "\n");
  EXPECT_NE(line->find("cannot start: " + typo_fault()), std::string::npos) << *line;
}

// No time left at all: the caller is told so in words and nothing is
// drawn; the log says why the run ended at once.
TEST(SysopTold, NoTimeLeftIsToldInWordsAndLogged) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  TelnetBoard::Options options;
  options.minutes_left = 0;
  options.before_exec = log.in_child();
  TelnetBoard board(folder.path(), options);
  EXPECT_EQ(board.wait_exit(), 0);
  EXPECT_NE(board.raw().find("Your time for this call is up"), std::string::npos) << board.raw();
  EXPECT_EQ(board.raw().find("\x1b["), std::string::npos) << "nothing drawn: " << board.raw();
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("): no file: time limit (no time left at the start), 0 answers in the file"),
            std::string::npos)
      << *line;
}

// The log names the file as --list shows it, in UTF-8.
TEST(SysopTold, TheLogNamesTheFileAsTheListShowsIt) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  TelnetBoard::Options options;
  options.before_exec = log.in_child();
  options.utf8 = false;  // a CP437 terminal types é as 82h
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("caf\x82\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  EXPECT_EQ(board.wait_exit(), 0);
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("): CAF\xC3\xA9.APP: hang-up, 1 answer in the file"), std::string::npos) << *line;
  auto list = run_command(folder.path(), {"--list"}, {"LANG=C.UTF-8"});
  EXPECT_NE(list.out.find("\nCAF\xC3\xA9.APP "), std::string::npos) << list.out;
}

}  // namespace
