// The shipped inetd line under a real inetd (Debian's openbsd-inetd, in
// debug mode, on a loopback port of the test's own): a whole application
// from a telnet caller lands in the line's folder.
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/board_look.hpp"
#include "support/child_process.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

constexpr const char* inetd = "/usr/sbin/inetd";

// The example's one service line, with the machine's own port, user,
// program and folder put in; every other word as shipped.
std::string service_line(int port, const std::string& user, const std::string& folder) {
  std::ifstream example(BBSAPPLY_SOURCE_DIR "/packaging/examples/inetd.conf");
  std::string line;
  while (std::getline(example, line) && (line.empty() || line[0] == '#')) {
  }
  std::istringstream words(line);
  std::vector<std::string> fields;
  for (std::string word; words >> word;) fields.push_back(word);
  if (fields.size() < 7) return {};
  fields[0] = "127.0.0.1:" + std::to_string(port);
  fields[4] = user;
  for (auto& field : fields) {
    if (field == "/usr/bin/bbsapply") field = BBSAPPLY_BINARY;
    if (field == "bbsapply") field += board_words();  // the program's name, then the test board
    if (field == "/srv/bbs/applications") field = folder;
  }
  std::string out;
  for (const auto& field : fields) out += (out.empty() ? "" : " ") + field;
  return out + "\n";
}

TEST(Inetd, TheShippedLineRunsTheFormUnderARealInetd) {
  SKIP_WITHOUT(program_missing(inetd));
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());  // inetd and the runs it starts log here, never to the machine's log
  TempFolder applications;
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  int port = free_port();
  std::string line = service_line(port, user->pw_name, applications.path());
  ASSERT_FALSE(line.empty()) << "the example holds no service line";
  folder.write("inetd.conf", line);
  pid_t daemon = fork();
  if (daemon == 0) {
    log.in_child()();
    execl(inetd, inetd, "-d", folder.file("inetd.conf").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      reap_child(pid, true);
    }
  } stop{daemon};
  // inetd listens once it has read its configuration.
  bool listening = wait_listening(port);
  ASSERT_TRUE(listening) << "inetd did not listen on " << line;
  // The probe's connection started a run that sees no caller: let it end.
  usleep(200000);
  TelnetBoard caller(port, TelnetBoard::Options{});
  ASSERT_TRUE(caller.wait_for_text(14, "Enter Your Handle:", ms(10000))) << screen_text(caller.screen());
  auto answers = short_answers("inetd");
  for (const auto& text : answers) caller.send(text + "\r");
  ASSERT_TRUE(caller.wait_for_text(21, sign_off_name()));
  caller.send("x");
  ASSERT_TRUE(caller.wait_closed());
  EXPECT_EQ(applications.read("INETD.APP"), expected_file(answers));
}

}  // namespace
