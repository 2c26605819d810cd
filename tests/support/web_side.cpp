/*
 * Starts the programs of the web side as child processes and collects what the browser's driver
 * prints. A WebSocket reaches websockify, started by start_proxy(), which connects to a FormPort,
 * whose thread forks a run of the program for the connection. drive() runs a node script and turns
 * its output into JSON values, which find() and dump() then read. A child whose exec fails leaves
 * by _exit(), so that no second copy of the test process runs on.
 */
#include "support/web_side.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "support/child_process.hpp"
#include "support/loopback_port.hpp"
#include "support/program_arguments.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

// execl() and execve() do not search PATH, so the programs are named by their full paths.
constexpr const char* chromium = "/usr/bin/chromium";
constexpr const char* websockify = "/usr/bin/websockify";
constexpr const char* node = "/usr/bin/node";
const std::string driver_folder = BBSAPPLY_SOURCE_DIR "/tests/web";

}  // namespace

std::string browser_missing() {
  for (const char* program : {chromium, websockify, node}) {
    std::string missing = program_missing(program);
    if (!missing.empty()) return missing;
  }
  if (access((driver_folder + "/node_modules/playwright-core/package.json").c_str(), F_OK) != 0)
    return "playwright-core (npm ci in tests/web; make test installs it)";
  return {};
}

Child::~Child() {
  // The pid is -1 when there is no child or it was moved away, and kill() with -1 would signal
  // every process it may.
  if (pid > 0) {
    kill(pid, SIGTERM);
    reap_child(pid, true);
  }
}

FormPort::FormPort(const std::string& folder, std::function<void()> in_child) {
  listener_ = listen_loopback(8, port_);
  // The port is listening before the thread starts, so a caller can connect as soon as the
  // constructor returns. The thread keeps its own copies of the folder and the function.
  thread_ = std::thread([this, folder, in_child] {
    while (!stopping_) {
      pollfd wait{listener_, POLLIN, 0};
      // The wait is cut to 50 ms so that the loop soon notices stopping_ when nobody connects.
      if (poll(&wait, 1, 50) != 1) continue;
      int call = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (call < 0) continue;
      pid_t pid = fork();
      if (pid == 0) {
        // The accepted socket closes itself at the exec, but copies made by dup2() do not carry
        // that flag, so the program keeps it as standard input and output.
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
      // The run has its own copy; if this one stayed open, the other side would not see the
      // connection end with the run.
      close(call);
      std::lock_guard<std::mutex> hold(mutex_);
      runs_.push_back(pid);
    }
  });
}

// Once the thread is joined nothing else touches runs_, so it is read without the lock. A run that
// has not ended by then is killed.
FormPort::~FormPort() {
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

// Returns without waiting for websockify to listen, so the caller has to wait before connecting.
Child start_proxy(const std::string& page, int web_port, int form_port, const std::string& said) {
  Child proxy;
  proxy.pid = fork();
  if (proxy.pid == 0) {
    int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Both descriptors share one file position, so output and errors follow each other instead of
    // overwriting.
    dup2(out, 1);
    dup2(out, 2);
    std::string listen = "127.0.0.1:" + std::to_string(web_port);
    std::string target = "127.0.0.1:" + std::to_string(form_port);
    if (page.empty()) {
      execl(websockify, "websockify", listen.c_str(), target.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(websockify, "websockify", "--web", page.c_str(), listen.c_str(), target.c_str(),
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  return proxy;
}

std::vector<pid_t> FormPort::runs() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return runs_;
}

std::vector<nlohmann::json> drive(const std::vector<std::string>& arguments, const std::string& script,
                                  const std::function<void(const nlohmann::json&)>& on_said) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::vector<std::string> words{"node", driver_folder + "/" + script};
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
  // While this process held the writing end, read() would never report the end of the output.
  close(out[1]);
  std::string text;
  std::vector<nlohmann::json> said;
  auto take_lines = [&] {
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n')) {
      std::string line = text.substr(0, end);
      text.erase(0, end + 1);
      if (line.empty() || line[0] != '{') continue;
      // A malformed line gives a discarded value instead of an exception; it is no object, so
      // find() passes over it.
      said.push_back(nlohmann::json::parse(line, nullptr, false));
      if (on_said) on_said(said.back());
    }
  };
  auto deadline = std::chrono::steady_clock::now() + ms(90000);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{out[0], POLLIN, 0};
    if (poll(&wait, 1, 200) != 1) continue;
    char buffer[65536];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    take_lines();
  }
  close(out[0]);
  if (!reap_child(pid, false)) kill(pid, SIGKILL);
  reap_child(pid, true);
  // The added newline completes a last line that was cut off, so it is taken as well; after
  // complete output it makes only an empty line, which is skipped.
  text += '\n';
  take_lines();
  return said;
}

nlohmann::json find(const std::vector<nlohmann::json>& said, const char* key) {
  for (const auto& each : said) {
    // The key is checked first because reading a missing key from a const object is undefined.
    if (each.is_object() && each.contains(key)) return each[key];
  }
  return {};
}

std::string dump(const std::vector<nlohmann::json>& said) {
  std::string out;
  for (const auto& each : said) out += each.dump().substr(0, 400) + "\n";
  return out;
}
