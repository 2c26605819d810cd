// Real telnet clients, each under a pseudo-terminal of its own read through
// the emulator, calling a test board on the loopback that starts the
// program as a door on the accepted connection.
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "support/board_look.hpp"
#include "support/private_log.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

struct RealClient {
  const char* name;
  const char* binary;
  std::vector<std::string> (*arguments)(int port);
};

const RealClient clients[] = {
    {"inetutils telnet", "/usr/bin/inetutils-telnet",
     [](int port) { return std::vector<std::string>{"127.0.0.1", std::to_string(port)}; }},
    {"PuTTY's plink", "/usr/bin/plink",
     [](int port) { return std::vector<std::string>{"-telnet", "-batch", "-P", std::to_string(port), "127.0.0.1"}; }},
};

// The client's terminal has 30 rows and answers no question about its
// cursor, so the window the log names can only be the one the client
// reported (without a report the program would take 80 x 25); the
// character set is given, as the probe would go unanswered.
TEST(RealClients, EachReportsItsWindowAndRunsAWholeForm) {
  SKIP_WITHOUT(private_namespace_missing());
  for (const auto& real : clients) {
    SCOPED_TRACE(real.name);
    if (access(real.binary, X_OK) != 0) {
      ADD_FAILURE() << real.binary << " is not installed (make test-deps installs it)";
      continue;
    }
    TempFolder folder;
    PrivateLog log(folder.path());
    std::unique_ptr<PtySession> caller;
    TelnetBoard::Options options;
    options.before_exec = log.in_child();
    options.arguments = {"--charset=utf8"};
    options.call = [&](int port) {
      caller = std::make_unique<PtySession>(folder.path(), 30, nullptr, real.binary, real.arguments(port));
      caller->stop_answering();
    };
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(caller->wait_for_text(14, "Enter Your Handle:", ms(8000))) << caller->output();
    auto answers = short_answers();
    for (const auto& text : answers) {
      caller->send(text + "\r");
      caller->pause(ms(30));
    }
    ASSERT_TRUE(caller->wait_for_text(21, sign_off_name(), ms(8000)));
    caller->pause(ms(400));
    caller->send("x");
    ASSERT_EQ(board.wait_exit(), 0);
    EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
    auto line = log.next();
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(line->find("ABC.APP: completed, 18 answers in the file (utf8, 80x30"), std::string::npos) << *line;
  }
}

// inetutils telnet in line mode sends Ctrl+\ as BRK and DO TIMING-MARK, and
// shows nothing more until the mark is answered: the break acts, and the
// caller sees it.
TEST(RealClients, InetutilsTelnetInLineModeBreaksAndSeesTheBreak) {
  SKIP_WITHOUT(program_missing("/usr/bin/inetutils-telnet"));
  TempFolder folder;
  std::unique_ptr<PtySession> caller;
  TelnetBoard::Options options;
  options.arguments = {"--charset=utf8"};
  options.call = [&](int port) {
    caller = std::make_unique<PtySession>(folder.path(), 25, nullptr, "/usr/bin/inetutils-telnet",
                                          std::vector<std::string>{"127.0.0.1", std::to_string(port)});
  };
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(caller->wait_for_text(14, "Enter Your Handle:", ms(8000))) << caller->output();
  caller->send("abc\r");
  ASSERT_TRUE(caller->wait_for_text(16, "Group Affiliations:"));
  caller->send("\x1d");  // telnet's escape: its own prompt
  ASSERT_TRUE(caller->wait_until([&] { return caller->output().find("telnet> ") != std::string::npos; }));
  caller->send("mode line\r");
  caller->pause(ms(300));
  caller->send("\x1c");
  ASSERT_EQ(board.wait_exit(ms(5000)), 0);
  EXPECT_TRUE(caller->wait_until([&] {
    for (int row = 14; row <= 25; ++row) {
      if (caller->screen().row_text(row).find("*Break*") != std::string::npos) return true;
    }
    return false;
  })) << caller->output();
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

}  // namespace
