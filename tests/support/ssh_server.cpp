/*
 * Runs a real sshd on a loopback port, with an account that is known only inside the server's own
 * mount namespace. The constructor prepares the home and copies of the account files; start()
 * makes a host key and a configuration, then forks a child that builds the namespace and becomes
 * sshd. run_as() enters that namespace through the server's pid, so it needs a started server. The
 * destructor ends the server's process group.
 */
#include "support/ssh_server.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/child_process.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"

namespace {

constexpr const char* sshd = "/usr/sbin/sshd";
constexpr const char* keygen = "/usr/bin/ssh-keygen";
constexpr uid_t account_id = 64917;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& text, mode_t mode) {
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the mode changes.
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

// A copy of a system file with one more line, for the account.
void with_account(const std::string& system_file, const std::string& copy, const std::string& line,
                  mode_t mode) {
  std::string text = read_file(system_file);
  // Without this, a last entry lacking its newline would run together with the added line.
  if (!text.empty() && text.back() != '\n') text += '\n';
  write_file(copy, text + line + "\n", mode);
}

bool bind_over(const std::string& source, const std::string& target) {
  // MS_REC brings along whatever is mounted below the source; the target must already exist.
  return mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
}

// /dev for the server: the devices a session uses, its pseudo-terminals,
// and the log.
bool private_dev(const std::string& dev, const std::string& log_socket) {
  if (mkdir(dev.c_str(), 0755) != 0) return false;
  for (const char* name : {"null", "zero", "full", "random", "urandom", "tty"}) {
    std::string node = dev + "/" + name;
    // A bind mount needs something to cover, so each device first gets an empty file of its name.
    int touch = open(node.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (touch < 0) return false;
    close(touch);
    if (!bind_over(std::string("/dev/") + name, node)) return false;
  }
  std::string pts = dev + "/pts";
  if (mkdir(pts.c_str(), 0755) != 0 || !bind_over("/dev/pts", pts)) return false;
  // A new pseudo-terminal comes from the instance's own multiplexer (a
  // bound /dev/ptmx finds no pts beside it).
  if (symlink("pts/ptmx", (dev + "/ptmx").c_str()) != 0) return false;
  // Covering /dev comes last, because the steps above still take the devices from the real one.
  // The recursive bind carries the mounts made under `dev` with it.
  return symlink(log_socket.c_str(), (dev + "/log").c_str()) == 0 && bind_over(dev, "/dev");
}

// In the server's child, before sshd starts: the namespace and its mounts.
bool make_server_world(const std::string& folder, const std::string& log_socket) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Where the root mount is shared, mounts made in a new namespace still spread to the old one.
  // Making the whole tree private first keeps those below away from the rest of the machine.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  for (const char* name : {"passwd", "group", "shadow"}) {
    if (!bind_over(folder + "/" + name, std::string("/etc/") + name)) return false;
  }
  for (const char* empty : {"/run", "/var/log"}) {
    // A new tmpfs hides the machine's own files there; a directory that does not exist is passed
    // over.
    if (access(empty, F_OK) == 0 && mount("tmpfs", empty, "tmpfs", MS_NOSUID, "mode=755") != 0)
      return false;
  }
  if (mkdir("/run/sshd", 0755) != 0) return false;  // sshd's privilege separation
  return private_dev(folder + "/dev", log_socket);
}

int run_quietly(const char* program, const std::vector<std::string>& arguments) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  // The program's output is discarded, so the status is all a caller learns: 127 when the program
  // could not be executed, -1 when the fork failed or no status was obtained.
  return pid > 0 ? reap_child(pid, true).value_or(-1) : -1;
}

}  // namespace

// Gives the first reason why the server cannot run here, or an empty string when none of these
// checks fails.
std::string SshServer::unavailable() {
  if (geteuid() != 0) return "sshd needs root for an account of its own";
  if (access(sshd, X_OK) != 0 || access(keygen, X_OK) != 0) return "openssh-server is not installed here";
  if (access("/usr/bin/ssh", X_OK) != 0) return "openssh-client is not installed here";
  if (!PrivateLog::available()) return "no private mount namespace on this machine";
  return {};
}

SshServer::SshServer(const std::string& folder, const std::string& log_socket, const std::string& shell)
    : folder_(folder), log_socket_(log_socket), home_(folder + "/home") {
  chmod(folder.c_str(), 0755);  // the account reaches its home and the program through it
  chmod(log_socket.c_str(), 0666);  // and its runs write to the log, as to /dev/log
  mkdir(home_.c_str(), 0750);
  // On failure the account files stay unwritten, and it is the child in start() that would miss
  // them when binding.
  if (chown(home_.c_str(), account_id, account_id) != 0) return;
  std::string id = std::to_string(account_id);
  // The account's group has the same number as the account itself, which run_as() relies on when
  // it uses one number for both.
  with_account("/etc/passwd", folder + "/passwd",
               std::string(user) + ":x:" + id + ":" + id + "::" + home_ + ":" + shell, 0644);
  with_account("/etc/group", folder + "/group", std::string(user) + ":x:" + id + ":", 0644);
  with_account("/etc/shadow", folder + "/shadow", std::string(user) + "::20000:0:99999:7:::", 0640);
}

bool SshServer::start(const std::string& config) {
  const std::string& folder = folder_;
  std::string key = folder + "/host_key";
  if (run_quietly(keygen, {"-q", "-t", "ed25519", "-N", "", "-f", key}) != 0) return false;
  port_ = free_port();
  // For most keywords sshd keeps the first value it reads, so `config`, coming last, can add
  // settings but not override the ones set here.
  write_file(folder + "/sshd_config",
             "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " + key +
                 "\nPidFile " + folder + "/sshd.pid\nUsePAM no\nPasswordAuthentication no\n"
                 "KbdInteractiveAuthentication no\nPubkeyAuthentication no\nLogLevel ERROR\n" +
                 config,
             0600);
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);  // the server and its sessions, ended together
    int err = open((folder + "/sshd.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (err >= 0) dup2(err, 2);
    // Done in the child, so the test process keeps its own view of the file system. Standard error
    // already goes to the file by now.
    if (!make_server_world(folder, log_socket_)) _exit(125);
    std::string file = folder + "/sshd_config";
    // With -D sshd stays in the foreground, so pid_ remains the server's; with -e its log goes to
    // standard error, the file that said() reads. sshd insists on being started by an absolute
    // path, as it executes itself again.
    execl(sshd, sshd, "-D", "-e", "-f", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever of them runs first and the
  // destructor can signal it.
  if (pid_ > 0) setpgid(pid_, pid_);
  return pid_ > 0 && wait_listening(port_);
}

SshServer::~SshServer() {
  // Going on without a child would be harmful: negated, 0 signals the test's own process group and
  // -1 becomes process 1.
  if (pid_ <= 0) return;
  // A negative number addresses the group. The server is asked to end and reaped first; the second
  // signal is for members that outlive it.
  kill(-pid_, SIGTERM);
  reap_child(pid_, true);
  kill(-pid_, SIGKILL);  // a session still open
}

std::string SshServer::said() const { return read_file(folder_ + "/sshd.err"); }

std::string SshServer::run_as(uid_t uid, const std::vector<std::string>& command) const {
  std::string out = folder_ + "/run_as.out";
  pid_t pid = fork();
  if (pid == 0) {
    std::string ns = "/proc/" + std::to_string(pid_) + "/ns/mnt";
    int fd = open(ns.c_str(), O_RDONLY | O_CLOEXEC);
    // Joining happens in the forked child, so the test itself never changes namespace.
    if (fd < 0 || setns(fd, CLONE_NEWNS) != 0) _exit(125);
    int null = open("/dev/null", O_RDONLY);
    // Opened while still root, as the user to be taken on may have no right to create files in
    // this folder.
    int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(null, 0);
    dup2(file, 1);
    dup2(file, 2);
    // The group must change first: once setuid has given up root, setgid would be refused.
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(126);
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* envp[] = {path, nullptr};
    // execve does not search PATH, so the command's first word must be a path; the variable serves
    // what that program starts itself.
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  // Bounded well past the run's own moment, for a loaded machine.
  for (int i = 0; i < 200; ++i) {
    // 200 turns of 50 ms allow about ten seconds. After that the command is killed, and what it
    // had written so far is returned.
    if (reap_child(pid, false)) return read_file(out);
    usleep(50000);
  }
  kill(pid, SIGKILL);
  reap_child(pid, true);
  return read_file(out);
}
