#include "real_run.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "console/cp437.hpp"
#include "console/cp437_table.hpp"
#include "key_script.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/telnet_client.hpp"
#include "support/vterm_screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;

// How long no byte may come before the output counts as settled, and how
// long a key may take to bring its first.
constexpr ms quiet{15};
constexpr ms first_byte{1000};

// The caller's end: the descriptor, the telnet client when there is one,
// and the terminal.
class CallerEnd {
 public:
  CallerEnd(int fd, bool telnet, bool cp437) : fd_(fd), cp437_(cp437) {
    if (telnet) client_ = std::make_unique<TelnetClient>();
  }

  void send(const std::string& bytes) {
    if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ended_ = true;
  }

  // Reads until nothing came for `quiet` (or for `first` before the first
  // byte); false when the other end closed.
  long settle(ms first) {
    long got = 0;
    auto deadline = Clock::now() + first;
    for (;;) {
      auto left = std::chrono::duration_cast<ms>(deadline - Clock::now());
      if (left.count() <= 0) return got;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
      char buffer[16384];
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        ended_ = true;
        return got;
      }
      got += n;
      take(std::string_view(buffer, static_cast<std::size_t>(n)));
      deadline = Clock::now() + quiet;
    }
  }

  bool ended() const { return ended_; }

  RunStep step(const std::string& phase, bool typed_at_end, long bytes) {
    RunStep step{phase, typed_at_end, bytes, snapshot(), term_.visibility_changes_ - visibility_seen_,
                 term_.shape_changes_ - shapes_seen_};
    visibility_seen_ = term_.visibility_changes_;
    shapes_seen_ = term_.shape_changes_;
    return step;
  }

 private:
  void take(std::string_view bytes) {
    std::string answers;
    std::string data = client_ ? client_->feed(bytes, answers) : std::string(bytes);
    if (cp437_) {
      // An 8-bit CP437 terminal: every byte from 80 hex up is a glyph.
      std::string shown;
      for (char c : data) {
        if (static_cast<unsigned char>(c) >= 0x80) {
          cp437::append_utf8(shown, static_cast<std::uint8_t>(c));
        } else {
          shown += c;
        }
      }
      data.swap(shown);
    }
    term_.feed(data);
    answers += term_.take_replies();
    if (!answers.empty()) send(answers);
  }

  Snapshot snapshot() const {
    constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // the palette is its own inverse
    auto pc = [&](int index, int fallback) { return index < 0 ? fallback : ansi[index & 7] + (index & 8); };
    Snapshot s;
    for (int row = 1; row <= TextConsole::rows; ++row) {
      for (int column = 1; column <= TextConsole::columns; ++column) {
        auto cell = term_.cell(row, column);
        auto ch = cp437::next_utf8(cell.glyph, 0).ch;
        auto code = cell.glyph == " " ? std::optional<std::uint8_t>(' ') : cp437::from_unicode(ch);
        // Bold is bright, the ANSI-BBS way: on the default foreground (light
        // grey, after SGR 0) too, which shows bright white.
        int fg = pc(cell.fg, 7);
        if (cell.bold && fg < 8) fg += 8;
        s.cells[static_cast<std::size_t>(TextConsole::index(row, column))] =
            Cell{code.value_or('?'), static_cast<std::uint8_t>(fg + (cell.blink ? 16 : 0)),
                 static_cast<std::uint8_t>(pc(cell.bg, 0))};
      }
    }
    s.row = term_.cursor_row();
    s.column = term_.cursor_column();
    s.visible = term_.cursor_visible();
    s.shape = term_.cursor_shape();
    return s;
  }

  int fd_;
  bool cp437_;
  std::unique_ptr<TelnetClient> client_;
  EmulatedTerminal term_;
  int visibility_seen_ = 0;
  int shapes_seen_ = 0;
  bool ended_ = false;
};

[[noreturn]] void exec_program(const std::string& folder, const std::string& binary, const std::string& board) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  const char* argv[] = {binary.c_str(), "--board", board.c_str(), nullptr};
  char* envp[] = {nullptr};
  execve(binary.c_str(), const_cast<char* const*>(argv), envp);
  _exit(127);
}

// The program started on the line, its folder `folder`; the caller's descriptor.
int start(CallerLine line, const std::string& folder, const std::string& binary, const std::string& board,
          pid_t& pid) {
  if (line == CallerLine::terminal) {
    winsize size{25, 80, 0, 0};
    int master = -1;
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) exec_program(folder, binary, board);
    return master;
  }
  LoopbackConnection connection = loopback_connection();
  if (connection.caller < 0) return -1;
  int caller = connection.caller;
  int accepted = connection.accepted;
  pid = fork();
  if (pid == 0) {
    PrivateLog::keep_from_machine_log();  // a run on a TCP connection is logged: not into this machine's log
    dup2(accepted, 0);
    dup2(accepted, 1);
    exec_program(folder, binary, board);
  }
  close(accepted);
  return caller;
}

}  // namespace

WholeRun run_whole_form(const std::string& binary, const std::string& board, CallerLine line, bool cp437) {
  WholeRun run;
  char folder[] = "/tmp/bbsapply-bench-run-XXXXXX";
  if (!mkdtemp(folder)) return {{}, 0, 0, "no scratch folder"};
  pid_t pid = -1;
  int fd = start(line, folder, binary, board, pid);
  CallerEnd caller(fd, line == CallerLine::telnet, cp437);
  auto record = [&](const std::string& phase, bool typed_at_end, long bytes) {
    run.steps.push_back(caller.step(phase, typed_at_end, bytes));
    run.bytes += bytes;
  };
  record("banner and first label", false, caller.settle(first_byte));
  for (const ScriptedKey& key : application_keys()) {
    caller.send(key.bytes);
    record(key.phase, key.typed_at_end, caller.settle(first_byte));
  }
  // The sign-off's passes, a second apart, then its key.
  for (auto end = Clock::now() + ms(2500); Clock::now() < end && !caller.ended();) {
    long bytes = caller.settle(std::chrono::duration_cast<ms>(end - Clock::now()));
    if (bytes == 0) continue;
    record("sign-off pass", false, bytes);
    ++run.sign_off_passes;
  }
  caller.send("x");
  long last = 0;
  while (!caller.ended()) last += caller.settle(ms(2000));
  record("end", false, last);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
  std::string file = std::string(folder) + "/COBALT.APP";
  if (access(file.c_str(), F_OK) != 0) run.fault = "no application was written";
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0) run.fault = "the scratch folder stayed";
  return run;
}
