// A caller in a web browser: the callers' page (web/) in Debian's chromium,
// driven headless by playwright-core, through the real websockify in front
// of the real program on loopback ports. The first screen against the same
// run read through libvterm, every answer typed on the browser's keyboard,
// the exact file, a window too small and back, the tab closed mid-answer.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/child_process.hpp"
#include "support/command_run.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

constexpr const char* chromium = "/usr/bin/chromium";
constexpr const char* websockify = "/usr/bin/websockify";
constexpr const char* node = "/usr/bin/node";
const std::string driver_folder = BBSAPPLY_SOURCE_DIR "/tests/web";

std::string browser_missing() {
  for (const char* program : {chromium, websockify, node}) {
    std::string missing = program_missing(program);
    if (!missing.empty()) return missing;
  }
  if (access((driver_folder + "/node_modules/playwright-core/package.json").c_str(), F_OK) != 0)
    return "playwright-core (npm ci in tests/web; make test installs it)";
  return {};
}

// The form's telnet port for web callers: each connection the proxy makes
// starts the program on it, as bbsapply-web.socket does.
class FormPort {
 public:
  FormPort(const std::string& folder, std::function<void()> in_child) {
    listener_ = listen_loopback(4, port_);
    thread_ = std::thread([this, folder, in_child] {
      while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        if (poll(&wait, 1, 50) != 1) continue;
        int call = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (call < 0) continue;
        pid_t pid = fork();
        if (pid == 0) {
          dup2(call, 0);
          dup2(call, 1);
          if (chdir(folder.c_str()) != 0) _exit(126);
          in_child();
          std::vector<std::string> words = program_arguments({"--web-caller"});
          std::vector<char*> argv{const_cast<char*>(BBSAPPLY_BINARY)};
          for (auto& word : words) argv.push_back(word.data());
          argv.push_back(nullptr);
          char* const envp[] = {nullptr};
          execve(BBSAPPLY_BINARY, argv.data(), envp);
          _exit(127);
        }
        close(call);
        runs_.push_back(pid);
      }
    });
  }
  ~FormPort() {
    stopping_ = true;
    thread_.join();
    close(listener_);
    for (pid_t pid : runs_) {
      if (!reap_child(pid, false)) {
        kill(pid, SIGKILL);
        reap_child(pid, true);
      }
    }
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<pid_t> runs_;
  std::thread thread_;
};

// A child program, ended and reaped with its scope.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(Child&& other) noexcept : pid(other.pid) { other.pid = -1; }
  Child& operator=(Child&& other) noexcept {
    std::swap(pid, other.pid);
    return *this;
  }
  Child(const Child&) = delete;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      reap_child(pid, true);
    }
  }
};

// websockify serving the page and carrying its WebSocket to the form.
Child start_proxy(const std::string& page, int web_port, int form_port, const std::string& said) {
  Child proxy;
  proxy.pid = fork();
  if (proxy.pid == 0) {
    int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    std::string listen = "127.0.0.1:" + std::to_string(web_port);
    std::string target = "127.0.0.1:" + std::to_string(form_port);
    execl(websockify, "websockify", "--web", page.c_str(), listen.c_str(), target.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return proxy;
}

// The browser's run of the page: what the driver printed, one object a line.
std::vector<nlohmann::json> drive(const std::vector<std::string>& arguments) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::vector<std::string> words{"node", driver_folder + "/drive.cjs"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string node_path = "NODE_PATH=" + driver_folder + "/node_modules";
    std::string home = "HOME=" + std::string(getenv("HOME") ? getenv("HOME") : "/tmp");
    char* envp[] = {node_path.data(), home.data(), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(node, argv.data(), envp);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + ms(90000);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{out[0], POLLIN, 0};
    if (poll(&wait, 1, 200) != 1) continue;
    char buffer[65536];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (!reap_child(pid, false)) {
    kill(pid, SIGKILL);
  }
  reap_child(pid, true);
  std::vector<nlohmann::json> said;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '{') said.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return said;
}

nlohmann::json find(const std::vector<nlohmann::json>& said, const char* key) {
  for (const auto& each : said) {
    if (each.is_object() && each.contains(key)) return each[key];
  }
  return {};
}

std::string dump(const std::vector<nlohmann::json>& said) {
  std::string out;
  for (const auto& each : said) out += each.dump().substr(0, 400) + "\n";
  return out;
}

// --web-page writes the page into its folder, made where it is not there
// yet, titled with the board's short name; a page of files that have no
// title, or no files, is said, with status 2.
TEST(WebPageFiles, ThePageIsWrittenIntoAFolderMadeForItAndAPageWithoutATitleIsSaid) {
  TempFolder folder;
  std::string page = folder.file("made/for/it");
  auto written = run_command(folder.path(), program_arguments({"--web-page", page, "--web-files", BBSAPPLY_SOURCE_DIR "/web"}));
  ASSERT_EQ(written.status, 0) << written.err;
  std::string index = TempFolder::read_file(page + "/index.html");
  EXPECT_NE(index.find("<title>VX</title>"), std::string::npos) << index.substr(0, 400);
  EXPECT_FALSE(TempFolder::read_file(page + "/bbsapply-web.js").empty());
  mkdir(folder.file("untitled").c_str(), 0700);
  folder.write("untitled/index.html", "<html><head></head><body></body></html>\n");
  auto untitled =
      run_command(folder.path(), program_arguments({"--web-page", folder.file("out"), "--web-files", folder.file("untitled")}));
  EXPECT_EQ(untitled.status, 2);
  EXPECT_EQ(untitled.err, "bbsapply: " + folder.file("out") + "/index.html: no page with a <title> here\n");
  auto none = run_command(folder.path(), program_arguments({"--web-page", folder.file("out2"), "--web-files", folder.file("none")}));
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("bbsapply: " + folder.file("none") + ": ", 0), 0u) << none.err;
}

// The page written for the test board, the form's port for web callers,
// and websockify in front of it: what a sysop's machine runs.
struct WebPage : ::testing::Test {
  TempFolder folder;
  PrivateLog log{folder.path()};
  std::optional<FormPort> form;
  Child proxy;
  std::string url;

  void SetUp() override {
    SKIP_WITHOUT(browser_missing());
    SKIP_WITHOUT(private_namespace_missing());
    // The page, titled with the board's short name.
    std::string page = folder.file("page");
    auto written = run_redirected(folder.path(), "", ms(5000),
                                  {"--web-page", page, "--web-files", BBSAPPLY_SOURCE_DIR "/web"});
    ASSERT_EQ(written.status, 0) << written.output;
    form.emplace(folder.path(), log.in_child());
    int web_port = free_port();
    proxy = start_proxy(page, web_port, form->port(), folder.file("websockify.log"));
    ASSERT_TRUE(wait_listening(web_port)) << TempFolder::read_file(folder.file("websockify.log"));
    url = "http://127.0.0.1:" + std::to_string(web_port) + "/";
  }
};

TEST_F(WebPage, AWholeApplicationFromABrowser) {
  auto answers = short_answers();
  auto said = drive({url, "whole", nlohmann::json(answers).dump()});
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  EXPECT_EQ(find(said, "title"), "VX") << dump(said);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  auto small = find(said, "small");
  ASSERT_TRUE(small.is_array()) << dump(said);
  EXPECT_LT(small[0].get<int>(), 80) << "the page's terminal followed the window";
  EXPECT_NE(find(said, "ended").get<std::string>().find("The connection has ended"), std::string::npos);
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("]: node 1 (web page, 127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("): ABC.APP: completed, 18 answers in the file (utf8, "), std::string::npos) << *line;

  // The first screen, cell by cell, as libvterm shows the same run of the
  // program at the page's size.
  nlohmann::json first = find(said, "first");
  ASSERT_TRUE(first.is_object()) << dump(said);
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  options.client.columns = first["cols"].get<int>();
  options.client.rows = first["rows"].get<int>();
  TempFolder other;
  TelnetBoard board(other.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  int differing = 0;
  for (int row = 1; row <= options.client.rows; ++row) {
    const auto& shown = first["lines"][row - 1];
    EXPECT_EQ(shown["text"].get<std::string>(), board.screen().row_text(row)) << "row " << row;
    for (int column = 1; column <= options.client.columns; ++column) {
      auto cell = board.screen().cell(row, column);
      if (cell.glyph == " ") continue;
      if (shown["fg"][column - 1].get<int>() != cell.fg) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "cells whose colour differs between the browser and libvterm";
}

// The tab closed mid-answer: the answers so far on disk, the log's hang-up.
TEST_F(WebPage, ClosingTheTabMidAnswerKeepsTheAnswersSoFar) {
  auto said = drive({url, "close"});
  ASSERT_FALSE(find(said, "closed").is_null()) << dump(said);
  auto line = log.next(ms(10000));
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("(web page, 127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("): ZED.APP: hang-up, 1 answer in the file"), std::string::npos) << *line;
  EXPECT_EQ(folder.read("ZED.APP"), expected_file({"zed"}));
}

}  // namespace
