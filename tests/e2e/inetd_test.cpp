// The shipped inetd line under a real inetd (Debian's openbsd-inetd, in
// debug mode, on a loopback port of the test's own): a whole application
// from a telnet caller lands in the line's folder.
#include <dirent.h>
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
std::string service_line(int port, const std::string& user, const std::string& folder,
                         const std::string& board = board_words()) {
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
    if (field == "bbsapply") field += board;  // the program's name, then the board
    if (field == "/srv/bbs/applications") field = folder;
  }
  std::string out;
  for (const auto& field : fields) out += (out.empty() ? "" : " ") + field;
  return out + "\n";
}

// A real inetd of the test's own, serving `line`, logging to `log`.
class RealInetd {
 public:
  RealInetd(const TempFolder& folder, const PrivateLog& log, const std::string& line) {
    folder.write("inetd.conf", line);
    pid_ = fork();
    if (pid_ == 0) {
      log.in_child()();
      execl(inetd, inetd, "-d", folder.file("inetd.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~RealInetd() {
    kill(pid_, SIGTERM);
    reap_child(pid_, true);
  }
  RealInetd(const RealInetd&) = delete;
  RealInetd& operator=(const RealInetd&) = delete;

 private:
  pid_t pid_ = -1;
};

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
  RealInetd daemon(folder, log, line);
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

// The shipped line with a board file edited with a typo: inetd gives the
// run the caller's socket as standard error too, so the caller is told in
// words alone and the fault, at its line and column, goes to the log.
TEST(Inetd, ABoardFileWithATypoTurnsCallersAwayInWordsAndTellsTheLog) {
  SKIP_WITHOUT(program_missing(inetd));
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  TempFolder applications;
  std::ifstream shipped(test_board_file);
  std::stringstream board;
  board << shipped.rdbuf();
  std::string typo = board.str();
  typo.replace(typo.find("dial_number = 555-0142"), 22, "dial_number = 555 0142");
  folder.write("board.conf", typo);
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  int port = free_port();
  RealInetd daemon(folder, log, service_line(port, user->pw_name, applications.path(), " --board " + folder.file("board.conf")));
  ASSERT_TRUE(wait_listening(port));
  // The probe's connection was refused too: its line comes first.
  auto probe = log.next();
  ASSERT_TRUE(probe);
  TelnetBoard caller(port, TelnetBoard::Options{});
  ASSERT_TRUE(caller.wait_closed(ms(5000)));
  EXPECT_NE(caller.raw().find("the application form cannot be used right now"), std::string::npos) << caller.raw();
  EXPECT_EQ(caller.raw().find("board.conf"), std::string::npos) << "no path on the caller's screen: " << caller.raw();
  std::optional<std::string> line;
  while ((line = log.next()) && line->find("bbsapply[") == std::string::npos) {
  }
  ASSERT_TRUE(line) << "the run left no line in the log";
  EXPECT_NE(line->find("]: node 1 (127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("cannot start: " + folder.file("board.conf") + ":"), std::string::npos) << *line;
  EXPECT_NE(line->find(": dial_number holds a blank, which it may not"), std::string::npos) << *line;
  DIR* written = opendir(applications.path().c_str());
  int entries = 0;
  while (readdir(written)) ++entries;
  closedir(written);
  EXPECT_EQ(entries, 2) << "nothing but . and .. in the folder";
}

}  // namespace
