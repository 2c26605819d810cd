/*
 * Runs a program on a pseudo-terminal and plays the person and the screen at its other end. What
 * the program writes is read only in pump, which keeps the raw bytes in output_ and feeds them to
 * the emulator screen_; the waiting methods call pump over and over, so a test sees new output
 * only through them. The child's end is noted once in status_, which running, wait_exit and the
 * destructor share. run_redirected is the case without a terminal, with plain files instead.
 */
#include "support/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/handed_back.hpp"
#include "support/program_arguments.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef BBSAPPLY_BINARY
#error "BBSAPPLY_BINARY names the program under test"
#endif

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void exec_program(const std::string& folder, const char* binary = BBSAPPLY_BINARY,
                               const std::vector<std::string>& arguments = {},
                               const std::vector<std::string>& environment = {}) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  // The program under test shows the test board; another program (a
  // client that calls it) gets its arguments as they are.
  std::string name = binary;
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is compared.
  bool ours = name.substr(name.rfind('/') + 1) == "bbsapply";
  std::vector<std::string> words = ours ? program_arguments(arguments) : arguments;
  std::vector<char*> argv{const_cast<char*>(binary)};
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Only what is given: the program needs no environment (TERM=dumb and
  // sshd's SSH_CONNECTION are all it reads), and a bare one shows it.
  std::vector<char*> envp;
  // The pointers borrow from the strings in `words` and `environment`, which stay in place until
  // execve.
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  execve(binary, argv.data(), envp.data());
  _exit(127);
}

}  // namespace

PtySession::PtySession(const std::string& folder, int rows, const std::function<void()>& before_exec,
                       const char* binary, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment)
    : screen_(rows, 80), binary_(binary) {
  // A cooked terminal with echo, as a shell leaves it.
  cfmakeraw(&initial_modes_);
  initial_modes_.c_iflag = ICRNL | IXON | IUTF8;
  initial_modes_.c_oflag = OPOST | ONLCR;
  initial_modes_.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  initial_modes_.c_cflag = CS8 | CREAD;
  // While ISIG is on, sending byte 3 raises SIGINT in the foreground group, as Ctrl-C would; once
  // the program turns ISIG off it reads the byte as input.
  initial_modes_.c_cc[VINTR] = 3;
  initial_modes_.c_cc[VQUIT] = 0x1c;
  initial_modes_.c_cc[VERASE] = 0x7f;
  initial_modes_.c_cc[VEOF] = 4;
  initial_modes_.c_cc[VSUSP] = 0x1a;
  initial_modes_.c_cc[VMIN] = 1;
  // Comes after c_cflag is assigned, since the speed is kept in bits of that field and the
  // assignment would wipe it.
  cfsetspeed(&initial_modes_, B38400);
  winsize size{static_cast<unsigned short>(rows), 80, 0, 0};
  // The child gets the terminal as its standard input, output and error and as its controlling
  // terminal, with modes and size set before any of its code runs.
  pid_ = forkpty(&master_, nullptr, &initial_modes_, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (before_exec) before_exec();
    exec_program(folder, binary, arguments, environment);
  }
  // A later child that inherited the master would keep the line open, and hang_up would then hang
  // nothing up.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
  // With status_ set the child has been reaped and its number may belong to another process, so it
  // is not signalled.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap_child(pid_, true);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    // A write may take only part of the bytes; the rest goes round again, and an error ends the
    // sending quietly.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::pump(ms timeout) {
  if (master_ < 0) return;
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[8192];
  // Once no process holds the terminal's other side, Linux fails this read with EIO; it is passed
  // over like an empty read.
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    std::string replies = screen_.take_replies();
    // These are the emulator's answers to the program's queries, sent back as typed input, but
    // only while answering_ is set.
    if (answering_ && !replies.empty()) send(replies);
  }
}

bool PtySession::wait_until(const std::function<bool()>& done, ms timeout) {
  auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    pump(ms(20));
    // An ended child may have left output in the terminal, so the loop reads on and asks `done`
    // again instead of giving up at once.
    if (!running()) pump(ms(0));
  }
  return true;
}

bool PtySession::wait_for_text(int row, const std::string& text, ms timeout) {
  return wait_until([&] { return screen_.row_text(row).find(text) != std::string::npos; }, timeout);
}

bool PtySession::running() {
  // waitpid reports an ended child only once; asked again it would fail, and the child would seem
  // to run still. Hence the status is kept and not asked for twice.
  if (!status_) status_ = reap_child(pid_, false);
  return !status_;
}

std::optional<int> PtySession::wait_exit(ms timeout) {
  auto deadline = Clock::now() + timeout;
  while (running()) {
    if (Clock::now() >= deadline) return std::nullopt;
    pump(ms(10));
  }
  // One pump reads at most 8192 bytes, so five take up to 40960.
  for (int i = 0; i < 5; ++i) pump(ms(5));  // what it wrote last
  return status_;
}

bool PtySession::wait_started(ms timeout) {
  // Every signal the program takes as a notice; it installs them all at once.
  std::uint64_t all = 0;
  for (int number : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                     SIGPROF, SIGPWR, SIGSYS, SIGTRAP, SIGTSTP, SIGCONT, SIGWINCH, SIGXFSZ}) {
    // Signal n is bit n - 1 in the kernel's mask: SIGINT (2) adds 0x2, SIGTERM (15) adds 0x4000.
    all |= 1ull << (number - 1);
  }
  auto deadline = Clock::now() + timeout;
  std::string status_path = "/proc/" + std::to_string(pid_) + "/status";
  for (;;) {
    // Opened afresh each round, to read the mask as it is now.
    std::ifstream status(status_path);
    std::string line;
    while (std::getline(status, line)) {
      // SigCgt lists in hexadecimal the signals that have a handler; further ones may be set, but
      // none of `all` may be missing.
      if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & all) == all) {
        return true;
      }
    }
    if (Clock::now() >= deadline || !running()) return false;
    usleep(200);
  }
}

void PtySession::hang_up() {
  close(master_);
  // From here pump and modes return at once, and the destructor does not close the descriptor
  // again.
  master_ = -1;
}

void PtySession::signal(int number) { kill(pid_, number); }

void PtySession::resize(int rows, int columns) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  screen_.resize(rows, columns);
  // A changed size makes the kernel send SIGWINCH to the foreground group; screen_ already has the
  // new size for the redrawing.
  ioctl(master_, TIOCSWINSZ, &size);
}

// On Linux the master's descriptor reports the modes of the terminal the program has, so they can
// be read from this side.
bool PtySession::modes(termios& out) const { return master_ >= 0 && tcgetattr(master_, &out) == 0; }

std::string PtySession::handed_back_faults() const {
  std::string faults = terminal_faults_after(output_);
  termios after{};
  // Modes that cannot be read, as after hang_up, count as not restored.
  if (!modes(after) || !same_modes(after, initial_modes_)) faults += "the terminal modes are not restored; ";
  return faults;
}

RedirectedRun run_redirected(const std::string& folder, const std::string& input,
                             std::chrono::milliseconds timeout,
                             const std::vector<std::string>& arguments) {
  std::string in_path = folder + "/.input", out_path = folder + "/.output";
  std::ofstream(in_path, std::ios::binary) << input;
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    // Output and error share one open file and its offset, so their text lands in the order
    // written.
    dup2(out, 2);
    exec_program(folder, BBSAPPLY_BINARY, arguments);
  }
  auto deadline = Clock::now() + timeout;
  std::optional<int> status;
  while (!(status = reap_child(pid, false)) && Clock::now() < deadline) usleep(10000);
  // Out of time: the child is killed and waited for before its output is read, and the status
  // given is -1.
  if (!status) {
    kill(pid, SIGKILL);
    reap_child(pid, true);
  }
  std::ifstream in(out_path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  unlink(in_path.c_str());
  unlink(out_path.c_str());
  return {status.value_or(-1), content.str()};
}
