#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;

const std::string iac = "\xFF";
const std::string naws_80x25 = iac + "\xFA\x1F" + std::string("\x00\x50\x00\x19", 4) + iac + "\xF0";

std::size_t count_of(const std::string& haystack, const std::string& needle, std::size_t from = 0) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle, from); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

TEST(TelnetDoor, AWholeApplicationOverTcpWithTelnetCommandsBetweenTheKeys) {
  TempFolder folder;
  TelnetBoard board(folder.path(), BBSAPPLY_BINARY);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  EXPECT_EQ(board.raw().substr(0, 6), "\xFF\xFB\x01\xFF\xFB\x03");  // WILL ECHO, WILL SGA
  // The client's replies, its window size and terminal type, and a window
  // change in the middle of the handle: none of it is typed.
  board.send(iac + "\xFD\x01" + iac + "\xFD\x03" + iac + "\xFB\x1F" + naws_80x25 + "ab");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:ab"));
  std::size_t mark = board.raw().size();
  board.send(std::string("\xFF\xFA\x1F\x00\x64\x00\x28\xFF\xF0", 9) + "c" + iac + "\xF1" + "\r" + std::string(1, '\0'));
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  EXPECT_GE(count_of(board.raw(), "\x1b[2J", mark), 1u) << "a window-size report draws the screen again";
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:abc");
  auto answers = short_answers();
  board.send(iac + "\xFA\x18" + std::string(1, '\0') + "xterm" + iac + "\xF0" + answers[1] + "\r\n");
  for (std::size_t i = 2; i < answers.size(); ++i) board.send(answers[i] + (i % 2 ? "\r\n" : std::string("\r\0", 2)));
  ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
  board.send("x");
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  EXPECT_EQ(board.screen().row_text(14), "Ok, I have now made a file called ABC.APP...  You must U/L this file to");
  EXPECT_EQ(board.raw().find("Hit any key"), std::string::npos);
  // The door left the connection as it got it: the board goes on with the caller.
  EXPECT_EQ(board.board_says("Back on the board.\r\n"), "Back on the board.\r\n");
}

TEST(TelnetDoor, TheCp437BuildTakesADoubledFfAsTheByteFfAndSendsItDoubled) {
  TempFolder folder;
  TelnetBoard board(folder.path(), BBSAPPLY_CP437_BINARY);
  ASSERT_TRUE(board.wait_for_raw("\x1b[?25h"));
  board.send("abc\r");
  ASSERT_TRUE(board.wait_for_raw("iations:"));
  board.send("x" + iac + iac + "y\r");
  ASSERT_TRUE(board.wait_for_text(18, "Do You Own A Console Copier?"));
  EXPECT_NE(board.raw().find("x\xFF\xFFy"), std::string::npos) << "the echo doubles FF";
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("ABC.APP"), "Handle: abc\r\nGroups: x\xFFy\r\n");
}

TEST(TelnetDoor, ACallerWhoDropsMidAnswerEndsTheDoorAtOnce) {
  TempFolder folder;
  TelnetBoard board(folder.path(), BBSAPPLY_BINARY);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("abc\r\ngrp\r\npar");
  ASSERT_TRUE(board.wait_for_text(18, "Copier?par"));
  auto start = std::chrono::steady_clock::now();
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, ms(1000));
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp"}));
}

TEST(TelnetDoor, TwoCallersWithTheSameStemInTurnKeepBothApplications) {
  TempFolder folder;
  for (const std::string handle : {"callerAA1", "callerAA2"}) {
    TelnetBoard board(folder.path(), BBSAPPLY_BINARY);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    for (const auto& text : short_answers(handle)) board.send(text + "\r");
    ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
    board.send("x");
    ASSERT_EQ(board.wait_exit(), 0);
  }
  EXPECT_EQ(folder.read("CALLERAA.APP.~1~"), expected_file(short_answers("callerAA1")));
  EXPECT_EQ(folder.read("CALLERAA.APP"), expected_file(short_answers("callerAA2")));
  EXPECT_FALSE(folder.exists("CALLERAA.APP.~2~"));
}

TEST(TelnetDoor, TheSocketUnitWayTakesTheAcceptedSocketAsStandardInputAndOutput) {
  TempFolder folder;
  TelnetBoard board(folder.path(), BBSAPPLY_BINARY, TelnetBoard::Start::socket_unit);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  EXPECT_EQ(board.raw().substr(0, 6), "\xFF\xFB\x01\xFF\xFB\x03");
  board.send(iac + "\xFD\x01" + naws_80x25);
  for (const auto& text : short_answers()) board.send(text + "\r\n");
  ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
  board.send("x");
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(short_answers()));
}

// The program with arguments, standard output and error kept apart.
struct CommandRun {
  int status;
  std::string out, err;
};
CommandRun run_command(const std::string& folder, const std::vector<std::string>& arguments) {
  std::string out_path = folder + "/.out", err_path = folder + "/.err";
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(BBSAPPLY_BINARY)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char* const envp[] = {nullptr};
    execve(BBSAPPLY_BINARY, argv.data(), envp);
    _exit(127);
  }
  std::optional<int> status;
  for (int i = 0; i < 500 && !(status = reap_child(pid, false)); ++i) usleep(10000);
  if (!status) {
    kill(pid, SIGKILL);
    reap_child(pid, true);
  }
  CommandRun run{status.value_or(-1), TempFolder::read_file(out_path), TempFolder::read_file(err_path)};
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

TEST(CommandLine, HelpAndVersionSayTheirPieceAndEverythingElseIsStatus2BeforeAnythingIsDrawn) {
  TempFolder folder;
  folder.write("short.sys", "2\r\n5\r\n0\r\n");
  folder.write("words.sys", "2\r\nfive\r\n0\r\nB\r\n1\r\nJ\r\nj\r\n1\r\n30\r\n1\r\n1\r\n");
  folder.write("type7.sys", "7\n5\n0\nB\n1\nJ\nj\n1\n30\n1\n1");
  folder.write("closed.sys", "2\n77\n0\nB\n1\nJ\nj\n1\n30\n1\n1\n");
  folder.write("file.sys", "2\n2\n0\nB\n1\nJ\nj\n1\n30\n1\n1\n");  // descriptor 2 is a file here
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // on standard error for status 2, else on standard output
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: bbsapply"},
      {{"--version"}, 0, "bbsapply "},
      {{"--colour"}, 2, "unknown option '--colour'"},
      {{"-d"}, 2, "-d needs a drop file"},
      {{"-d", "short.sys", "more"}, 2, "unexpected 'more'"},
      {{"extra"}, 2, "unexpected 'extra'"},
      {{"-d", "missing.sys"}, 2, "missing.sys: No such file or directory"},
      {{"-d", "short.sys"}, 2, "short.sys: has 3 lines, 11 are needed"},
      {{"-d", "words.sys"}, 2, "words.sys: line 2, the comm or socket handle, is not a number"},
      {{"-d", "type7.sys"}, 2, "type7.sys: line 1: comm type 7 is not 0, 1 or 2"},
      {{"-d", "closed.sys"}, 2, "closed.sys: line 2: descriptor 77 is not open"},
      {{"-d", "file.sys"}, 2, "file.sys: line 2: descriptor 2 is not a socket"},
  };
  for (const auto& c : cases) {
    auto run = run_command(folder.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_NE((c.status == 2 ? run.err : run.out).find(c.says), std::string::npos) << run.err << run.out;
    if (c.status == 2) {
      EXPECT_EQ(run.out, "") << c.says;  // nothing drawn
      EXPECT_NE(run.err.find("Usage:"), c.arguments[0] == "-d" && c.arguments.size() == 2 ? 0 : std::string::npos);
    }
  }
}

}  // namespace
