#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A real OpenSSH server on a loopback port of the test's own, with a host
// key and a configuration of its own, for one account that exists only
// for it. It runs in a mount namespace of its own, where the account is
// added to copies of /etc/passwd, /etc/group and /etc/shadow (with an
// empty password), /run and /var/log are empty (nothing it records
// reaches the machine's), and /dev holds only the devices a session needs
// and `log_socket` as /dev/log. The server and everything it starts are
// ended at the end.
class SshServer {
 public:
  static constexpr const char* user = "bbsapply-test";

  // Why no server can run here (not root, no sshd, no namespaces), or empty.
  static std::string unavailable();

  // The account, its home and the host key, in `folder`; the account's
  // login shell is `shell`.
  SshServer(const std::string& folder, const std::string& log_socket,
            const std::string& shell = "/bin/sh");
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // Starts the server with `config` after its own lines (port, host key):
  // the sysop's part, Match block and all. True once it listens.
  bool start(const std::string& config);
  int port() const { return port_; }
  // The account's home: its folder, the account's own.
  const std::string& home() const { return home_; }
  // What sshd said on its standard error, for a failure's message.
  std::string said() const;
  // Runs `command` as the user `uid` in the server's world (the account in
  // its passwd), its standard input empty; what it wrote, within a few seconds.
  std::string run_as(uid_t uid, const std::vector<std::string>& command) const;

 private:
  std::string folder_;
  std::string log_socket_;
  std::string home_;
  int port_ = 0;
  pid_t pid_ = -1;
};
