#pragma once
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

// What the callers' web side is made of, for the tests that run it: the
// form's port for web callers, websockify, nginx, and the page in Debian's
// chromium driven headless by playwright-core (tests/web/drive.cjs).

// "PROGRAM is not installed here" for the first of chromium, websockify,
// node and playwright-core that is missing; empty when all are there.
std::string browser_missing();

// A child program, ended (SIGTERM) and reaped with its scope.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(Child&& other) noexcept : pid(other.pid) { other.pid = -1; }
  Child& operator=(Child&& other) noexcept {
    std::swap(pid, other.pid);
    return *this;
  }
  Child(const Child&) = delete;
  ~Child();
};

// The form's telnet port for web callers: each connection made to it
// starts the program on it (--web-caller, in `folder`), as
// bbsapply-web.socket does; `in_child` runs in each run's process first.
class FormPort {
 public:
  FormPort(const std::string& folder, std::function<void()> in_child);
  ~FormPort();
  int port() const { return port_; }
  // The runs started so far, oldest first.
  std::vector<pid_t> runs() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<pid_t> runs_;
  std::thread thread_;
};

// websockify on `web_port` carrying each WebSocket to `form_port`; it also
// serves the page's folder `page` when that is not empty. What it says
// goes to the file `said`.
Child start_proxy(const std::string& page, int web_port, int form_port, const std::string& said);

// The browser's run of the page (the driver `script` of tests/web with
// `arguments`): what the driver printed, one object a line, each handed to
// `on_said` as it comes.
std::vector<nlohmann::json> drive(const std::vector<std::string>& arguments,
                                  const std::string& script = "drive.cjs",
                                  const std::function<void(const nlohmann::json&)>& on_said = {});

// The value of the first object that has `key`, or null.
nlohmann::json find(const std::vector<nlohmann::json>& said, const char* key);

// What the driver printed, for a failure's message.
std::string dump(const std::vector<nlohmann::json>& said);
