/*
 * Binds a datagram socket in a scratch folder and uses mount namespaces to let a child process
 * find it at /dev/log. The test builds the object, has the child call the function from
 * in_child(), then collects datagrams with next(). The mounts are made in the child after the
 * fork, so the test's own /dev stays as it was.
 */
#include "support/private_log.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {

// The steps in the child: its own mount namespace, /dev/null kept where a
// tmpfs over /dev can still point at it, then /dev/log and /dev/null as links.
bool make_private_dev(const std::string& folder, const std::string& socket_path) {
  std::string null_copy = folder + "/.dev-null";
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Where / is a shared mount, the mounts below would spread back to the machine's namespace
  // without this.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  int touch = open(null_copy.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (touch < 0) return false;
  close(touch);
  // A bind needs an existing target, hence the empty file. It must come before the tmpfs, which
  // hides the real /dev/null.
  if (mount("/dev/null", null_copy.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  if (mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "mode=755") != 0) return false;
  return symlink(socket_path.c_str(), "/dev/log") == 0 && symlink(null_copy.c_str(), "/dev/null") == 0;
}

}  // namespace

PrivateLog::PrivateLog(const std::string& folder) : folder_(folder), path_(folder + "/log") {
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must be shorter than sun_path, so that the zeroed last byte still ends it.
  if (fd_ < 0 || path_.size() >= sizeof address.sun_path) throw std::runtime_error("log socket");
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("log socket bind");
  }
}

PrivateLog::~PrivateLog() {
  if (fd_ >= 0) close(fd_);
  unlink(path_.c_str());
  unlink((folder_ + "/.dev-null").c_str());
}

bool PrivateLog::available() {
  // Tried in a forked child, because unshare and the tmpfs would change the test process itself.
  // The answer is kept for the life of the process.
  static const bool can = [] {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "mode=755") == 0;
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return can;
}

std::function<void()> PrivateLog::in_child() const {
  // The strings are copied, so the function holds no pointer to this object.
  return [folder = folder_, path = path_] {
    if (!make_private_dev(folder, path)) _exit(125);
  };
}

void PrivateLog::keep_from_machine_log() {
  if (access("/dev/log", F_OK) != 0) return;
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
  mount("/dev/null", "/dev/log", nullptr, MS_BIND, nullptr);
}

std::optional<std::string> PrivateLog::next(std::chrono::milliseconds timeout) {
  pollfd wait{fd_, POLLIN, 0};
  if (poll(&wait, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
  char buffer[2048];
  // One recv takes one datagram; anything past 2048 bytes of it is lost. An empty datagram gives
  // an empty string, not nullopt.
  ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}
