// A caller over SSH: the shipped sshd example under a real OpenSSH server
// on a loopback port, and the real ssh client on a pseudo-terminal read
// through a terminal emulator.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "support/board_look.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"
#include "support/pty_session.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/ssh_server.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The shipped example with the test's own account, program and folder put
// in; every directive as shipped.
std::string example_config(const std::string& program, const std::string& folder) {
  std::ifstream in(BBSAPPLY_SOURCE_DIR "/packaging/examples/sshd_config");
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  auto replace = [&](const std::string& from, const std::string& to) {
    bool found = false;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
      found = true;
    }
    return found;
  };
  bool all = replace("Match User apply\n", std::string("Match User ") + SshServer::user + "\n") &&
             replace("/usr/bin/bbsapply", program) && replace("/srv/apply/applications", folder);
  return all ? text : std::string();
}

// The shipped login shell of the account, with the test's program and
// folder put in.
std::string example_shell(const std::string& program, const std::string& folder) {
  std::ifstream in(BBSAPPLY_SOURCE_DIR "/packaging/examples/apply-shell");
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"/usr/bin/bbsapply", program},
                                 {"/srv/apply/applications", folder}}) {
    std::size_t at = text.find(from);
    if (at == std::string::npos) return {};
    text.replace(at, from.size(), to);
  }
  return text;
}

// The real client, as a caller runs it: no key, no password typed.
std::vector<std::string> client_arguments(int port) {
  return {"-F", "/dev/null", "-tt", "-p", std::to_string(port),
          "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
          "-o", "GlobalKnownHostsFile=/dev/null", "-o", "BatchMode=yes",
          "-o", "PubkeyAuthentication=no", "-o", "LogLevel=ERROR",
          std::string(SshServer::user) + "@127.0.0.1"};
}

// The whole form through sshd: the window sshd reports (80 x 30 at the
// start), a window too small mid-form and then a larger one, the exact
// file in the account's folder, and the log line naming the caller's
// address, the window the start found, and a connection's idle limit kept.
// What a connection to the loopback port reads within a second (while the
// client keeps the screen read).
std::string read_through(int port) {
  int fd = connect_loopback(port);
  std::string got;
  if (fd >= 0) {
    auto deadline = std::chrono::steady_clock::now() + ms(1000);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, 50) != 1) continue;
      char buffer[256];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (fd >= 0) close(fd);
  return got;
}

// The shipped example under a real sshd of the test's own, its log the
// test's: the program where the account can run it, and the board it
// shows named on its line.
struct Ssh : ::testing::Test {
  TempFolder folder;
  PrivateLog log{folder.path()};
  std::optional<SshServer> sshd;

  void SetUp() override {
    SKIP_WITHOUT(SshServer::unavailable());
    std::string program = folder.file("bbsapply");
    std::filesystem::copy_file(BBSAPPLY_BINARY, program);
    chmod(program.c_str(), 0755);
    std::filesystem::copy_file(test_board_file, folder.file("board.conf"));
    chmod(folder.file("board.conf").c_str(), 0644);
    // The account's login shell, as shipped.
    std::string shell = folder.file("apply-shell");
    std::string home = folder.file("home");
    std::string shell_text = example_shell(program + " --board " + folder.file("board.conf"), home);
    ASSERT_FALSE(shell_text.empty()) << "the login shell's program or folder moved";
    folder.write("apply-shell", shell_text);
    chmod(shell.c_str(), 0755);
    sshd.emplace(folder.path(), log.path(), shell);
    std::string config = example_config(program + " --board " + folder.file("board.conf"), sshd->home());
    ASSERT_FALSE(config.empty()) << "the example's Match User, program or folder moved";
    ASSERT_TRUE(sshd->start(config)) << sshd->said();
  }
};

TEST_F(Ssh, TheShippedSetupRunsTheWholeFormForACallerWithNoPassword) {
  SshServer& server = *sshd;

  PtySession caller(folder.path(), 30, {}, "/usr/bin/ssh", client_arguments(server.port()),
                    {"TERM=xterm-256color", "HOME=" + folder.path()});
  ASSERT_TRUE(caller.wait_for_text(14, "Enter Your Handle:", ms(10000)))
      << screen_text(caller.screen()) << server.said();
  auto answers = short_answers();
  caller.send(answers[0] + "\r" + answers[1] + "\r");
  ASSERT_TRUE(caller.wait_for_text(18, "Do You Own A Console Copier?"));
  caller.resize(20, 60);
  ASSERT_TRUE(caller.wait_for_text(1, "This form needs a window")) << screen_text(caller.screen());
  caller.resize(30, 100);
  ASSERT_TRUE(caller.wait_for_text(18, "Do You Own A Console Copier?")) << screen_text(caller.screen());
  for (std::size_t i = 2; i < answers.size(); ++i) caller.send(answers[i] + "\r");
  ASSERT_TRUE(caller.wait_for_text(21, sign_off_name())) << screen_text(caller.screen());
  caller.send("x");
  EXPECT_EQ(caller.wait_exit(), 0);

  std::ifstream file(server.home() + "/ABC.APP", std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), expected_file(answers));
  auto line = log.next();
  ASSERT_TRUE(line.has_value()) << server.said();
  EXPECT_NE(line->find("]: node 1 (127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("): ABC.APP: completed, 18 answers in the file (utf8, 80x30"), std::string::npos)
      << "the window the start found: " << *line;

  // A caller who asks for a command of their own (and a forwarding) gets
  // the form all the same, and nothing else.
  // Forwarded, a connection to the local port would reach sshd itself,
  // whose greeting would then come back through the tunnel.
  int forwarded = free_port();
  auto arguments = client_arguments(server.port());
  arguments.insert(arguments.begin(), {"-o", "ExitOnForwardFailure=no", "-L",
                                       "127.0.0.1:" + std::to_string(forwarded) + ":127.0.0.1:" +
                                           std::to_string(server.port())});
  arguments.push_back("echo escaped; cat /etc/hostname");
  PtySession other(folder.path(), 25, {}, "/usr/bin/ssh", arguments,
                   {"TERM=xterm-256color", "HOME=" + folder.path()});
  ASSERT_TRUE(other.wait_for_text(14, "Enter Your Handle:", ms(10000))) << screen_text(other.screen());
  EXPECT_EQ(read_through(forwarded).find("SSH-"), std::string::npos) << "the forwarding went through";
  other.hang_up();
  other.wait_exit();
  EXPECT_EQ(other.output().find("escaped"), std::string::npos);
}

// A caller whose client asks for no pseudo-terminal (ssh -T) reaches the
// form on sshd's pipes: the run is a connection's all the same, and its
// end is logged with the caller's address.
TEST_F(Ssh, ACallerWithoutAPseudoTerminalIsLoggedAsTheConnectionItIs) {
  SshServer& server = *sshd;
  auto arguments = client_arguments(server.port());
  std::replace(arguments.begin(), arguments.end(), std::string("-tt"), std::string("-T"));
  PtySession caller(folder.path(), 25, {}, "/usr/bin/ssh", arguments, {"TERM=xterm-256color", "HOME=" + folder.path()});
  ASSERT_TRUE(caller.wait_for_text(14, "Enter Your Handle:", ms(10000))) << screen_text(caller.screen()) << server.said();
  caller.hang_up();
  caller.wait_exit();
  auto line = log.next(ms(5000));
  ASSERT_TRUE(line.has_value()) << server.said();
  EXPECT_NE(line->find("]: node 1 (127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("): no file: hang-up, 0 answers in the file"), std::string::npos) << *line;
}

// The account's empty password opens nothing of the machine to a local
// user: su to it runs its login shell, which is the form, whatever is
// asked (a command of one's own, another shell).
TEST_F(Ssh, ALocalUserWhoSwitchesToTheAccountGetsTheFormAndNoShell) {
  const std::string user = SshServer::user;
  const std::vector<std::vector<std::string>> commands = {
      {"/bin/su", user, "-c", "echo A SHELL RAN"},
      {"/bin/su", "-s", "/bin/sh", user, "-c", "echo A SHELL RAN"},
  };
  // su and the form log what they do: the log is read meanwhile, so that
  // a full socket never holds su up.
  std::atomic<bool> running{true};
  std::thread reader([&] {
    while (running) log.next(ms(100));
  });
  std::vector<std::string> outputs;
  for (const auto& command : commands) outputs.push_back(sshd->run_as(65534, command));
  running = false;
  reader.join();
  for (std::size_t at = 0; at < commands.size(); ++at) {
    const auto& command = commands[at];
    const std::string& said = outputs[at];
    // What the form wrote, without its escape sequences: the words of its labels.
    std::string words;
    for (std::size_t i = 0; i < said.size(); ++i) {
      if (said[i] != '\x1b') {
        words += said[i];
        continue;
      }
      while (i + 1 < said.size() && !(said[i + 1] >= '@' && said[i + 1] <= '~' && said[i + 1] != '[')) ++i;
      ++i;
    }
    SCOPED_TRACE(command[1]);
    EXPECT_EQ(said.find("A SHELL RAN"), std::string::npos) << said;
    EXPECT_NE(words.find("Enter Your Handle:"), std::string::npos) << "the form, and only the form: " << words;
  }
}

}  // namespace
