/*
 * Puts a scripted telnet caller and the program under test at the two ends of a loopback
 * connection, and plays the caller's part in the test's own thread. Received bytes are read in
 * pump() alone: it sends delayed answers that have come due, reads once, passes the bytes through
 * the telnet client to the screen, and sends back what both answer. The waiting methods keep
 * calling it until their condition holds or the time is up, so between waits nothing is read or
 * answered.
 */
#include "support/telnet_board.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "support/child_process.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TelnetBoard::TelnetBoard(const std::string& folder, Options options)
    : options_(std::move(options)), screen_(options_.client.rows, options_.client.columns, options_.utf8), client_(options_.client) {
  const char* binary = BBSAPPLY_BINARY;
  Start start = options_.start;
  int port = 0;
  int listener = listen_loopback(1, port);
  if (listener < 0) throw std::runtime_error("listen");
  if (options_.call) {
    options_.call(port);
  } else {
    // The kernel completes the handshake from the listen queue, so this returns before accept4()
    // below is reached and one thread can play both ends.
    caller_ = connect_loopback(port);
    if (caller_ < 0) throw std::runtime_error("connect");
    // As telnet clients do: urgent data (the program's IAC DM) in line.
    int on = 1;
    setsockopt(caller_, SOL_SOCKET, SO_OOBINLINE, &on, sizeof on);
  }
  // Bounds the wait for a caller started by options_.call: if it never connects, the test fails
  // after 5 seconds instead of blocking in accept4().
  pollfd waiting{listener, POLLIN, 0};
  if (poll(&waiting, 1, 5000) != 1) {
    close(listener);
    throw std::runtime_error("no call came");
  }
  board_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (board_ < 0) throw std::runtime_error("accept");

  // Written before the fork, so the file is there when the program starts. Its second line is this
  // process's descriptor number, which fork() keeps: if board_ is 7 here, 7 is the same socket in
  // the child.
  std::string drop_path = folder + "/door32.sys";
  std::ofstream(drop_path, std::ios::binary)
      << "2\r\n" << board_ << "\r\n115200\r\nTest Board 1.0\r\n7\r\nJane Doe\r\njdoe\r\n20\r\n"
      << options_.minutes_left << "\r\n" << options_.emulation << "\r\n" << options_.node << "\r\n";
  if (!options_.drop_name.empty()) {
    std::ofstream(folder + "/" + options_.drop_name, std::ios::binary) << options_.drop_text;
    // From here the local copy counts, not options_.start: a drop file of another name turns even
    // the default door start into one with the socket as standard input and output.
    start = Start::socket_unit;
  }
  pid_ = fork();
  if (pid_ == 0) {
    int null = open("/dev/null", O_RDWR);
    if (start == Start::door) {
      fcntl(board_, F_SETFD, 0);  // the door inherits the caller's socket
      dup2(null, 0);
      dup2(null, 1);
    } else {
      // Copies made by dup2() do not inherit close-on-exec, so 0 and 1 survive execve() while
      // board_ itself, accepted with SOCK_CLOEXEC, is closed by it.
      dup2(board_, 0);
      dup2(board_, 1);
      if (options_.error_on_connection) dup2(board_, 2);
    }
    // The drop file is passed by its bare name, so the program has to start in the folder. _exit()
    // leaves without running the exit handlers or flushing the buffers copied from the test
    // process.
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<std::string> arguments;
    if (start == Start::door) arguments = {"-d", "door32.sys"};
    if (!options_.drop_name.empty()) arguments = {"-d", options_.drop_name};
    arguments.insert(arguments.end(), options_.arguments.begin(), options_.arguments.end());
    arguments = program_arguments(arguments);
    // argv points into the strings of `arguments`, which must not change from here until execve().
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps what is freed for a while (its quarantine, up
    // to 256 MiB): held small, so that what the tests measure of the
    // program's memory is the program's own.
    char asan_options[] = "ASAN_OPTIONS=quarantine_size_mb=4";
    char* const envp[] = {asan_options, nullptr};
#else
    char* const envp[] = {nullptr};
#endif
    // The hook replaces keep_from_machine_log(): with before_exec set, that call is not made.
    if (options_.before_exec) {
      options_.before_exec();
    } else {
      PrivateLog::keep_from_machine_log();
    }
    execve(binary, argv.data(), envp);
    _exit(127);
  }
}

// pid_ and board_ keep their -1, so the destructor has no child to kill and only the caller's
// socket to close.
TelnetBoard::TelnetBoard(int port, Options options)
    : options_(std::move(options)), screen_(options_.client.rows, options_.client.columns, options_.utf8), client_(options_.client) {
  caller_ = connect_loopback(port);
  if (caller_ < 0) throw std::runtime_error("connect to port " + std::to_string(port));
}

bool TelnetBoard::wait_closed(ms timeout) {
  return pump_until([&] { return closed_; }, timeout, [&] { pump(ms(20)); });
}

TelnetBoard::~TelnetBoard() {
  // A status_ already set means the child has been reaped; its pid may by then belong to another
  // process and must not be killed.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap_child(pid_, true);
  }
  if (caller_ >= 0) close(caller_);
  if (board_ >= 0) close(board_);
}

void TelnetBoard::send(std::string_view bytes) {
  if (caller_ < 0) return;
  // One ordered stream, as TCP is: what the caller sends goes after the
  // terminal's answers still on their way.
  if (!delayed_.empty()) {
    // Shares the due time of the last queued entry: with an answer due in 300 ms, a key sent now
    // also leaves in 300 ms, behind it. sent_ grows only when pump() passes the bytes here again.
    delayed_.push_back({delayed_.back().due, std::string(bytes)});
    return;
  }
  sent_ += bytes.size();
  if (!options_.byte_at_a_time) {
    [[maybe_unused]] auto n = ::send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return;
  }
  // Without TCP_NODELAY the kernel may hold small writes back until earlier ones are acknowledged,
  // and join them into one packet.
  int on = 1;
  setsockopt(caller_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  for (char c : bytes) {
    [[maybe_unused]] auto n = ::send(caller_, &c, 1, MSG_NOSIGNAL);
    usleep(2000);  // a packet of its own
  }
}

void TelnetBoard::send_urgent(char byte) {
  // Urgent bytes do not go through delayed_, so they overtake answers still queued there.
  if (caller_ < 0) return;
  ++sent_;
  [[maybe_unused]] auto n = ::send(caller_, &byte, 1, MSG_OOB | MSG_NOSIGNAL);
}

void TelnetBoard::send_ending_urgent(const std::string& bytes) {
  if (caller_ < 0 || bytes.empty()) return;
  sent_ += bytes.size();
  [[maybe_unused]] auto n = ::send(caller_, bytes.data(), bytes.size(), MSG_OOB | MSG_NOSIGNAL);
}

void TelnetBoard::pump(ms timeout) {
  if (caller_ < 0) {
    // After hang_up() there is no socket to poll; sleeping keeps the waiting loops from spinning.
    usleep(static_cast<useconds_t>(std::chrono::microseconds(timeout).count()));
    return;
  }
  auto now = Clock::now();
  // In order: nothing goes before what was sent ahead of it.
  while (!delayed_.empty() && delayed_.front().due <= now) {
    std::string bytes = std::move(delayed_.front().bytes);
    delayed_.erase(delayed_.begin());
    // send() appends to delayed_ while it holds anything, so the remaining entries are set aside
    // first. Otherwise the due bytes would go back to the end of the queue instead of to the
    // socket.
    std::vector<Delayed> later;
    later.swap(delayed_);
    send(bytes);
    for (auto& each : later) delayed_.push_back(std::move(each));
  }
  // Wakes in time for the next delayed entry. The cast cuts fractions off, so 7.6 ms left becomes
  // 7, and the added 1 ms keeps poll() from returning just before the entry is due.
  if (!delayed_.empty())
    timeout = std::min(timeout, std::chrono::duration_cast<ms>(delayed_.front().due - now) + ms(1));
  pollfd fd{caller_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[8192];
  ssize_t n = ::read(caller_, buffer, sizeof buffer);
  if (n == 0) closed_ = true;
  if (n <= 0) return;
  std::string_view got(buffer, static_cast<std::size_t>(n));
  raw_.append(got);
  std::string answers;
  screen_.feed(client_.feed(got, answers));
  std::string replies = screen_.take_replies();
  if (options_.answer_filter && !replies.empty()) replies = options_.answer_filter(replies);
  if (options_.answers_questions && !replies.empty()) {
    // The byte gap takes precedence over the split gap, and both start after answer_delay. With no
    // delay and a gap of 50 ms, a 7-byte answer leaves at 0, 50 and so on up to 300 ms.
    auto at = Clock::now() + options_.answer_delay;
    if (options_.answer_byte_gap.count() > 0) {
      for (char byte : replies) {
        delayed_.push_back({at, std::string(1, byte)});
        at += options_.answer_byte_gap;
      }
    } else if (options_.answer_split_gap.count() > 0) {
      delayed_.push_back({at, replies.substr(0, 1)});
      delayed_.push_back({at + options_.answer_split_gap, replies.substr(1)});
    } else if (options_.answer_delay.count() > 0) {
      delayed_.push_back({at, replies});
    } else {
      answers += replies;  // plain ASCII: nothing to double
    }
  }
  // The telnet client's own answers pass through send() too, so they wait behind any terminal
  // answer queued above.
  if (!answers.empty()) send(answers);
}

// Looks at the row as it stands now; text since overwritten or scrolled away is not found.
// wait_for_raw() searches everything received since the start, including bytes from before the
// call.
bool TelnetBoard::wait_for_text(int row, const std::string& text, ms timeout) {
  return pump_until([&] { return screen_.row_text(row).find(text) != std::string::npos; }, timeout,
                    [&] { pump(ms(20)); });
}

bool TelnetBoard::wait_until(const std::function<bool()>& done, ms timeout) {
  return pump_until(done, timeout, [&] { pump(ms(20)); });
}

bool TelnetBoard::wait_for_raw(const std::string& bytes, ms timeout) {
  return pump_until([&] { return raw_.find(bytes) != std::string::npos; }, timeout, [&] { pump(ms(20)); });
}

std::optional<int> TelnetBoard::wait_exit(ms timeout) {
  // Reading goes on during the wait, since a program blocked on a full connection or waiting for
  // an answer might not end.
  return pump_until_exit(pid_, status_, timeout, [&] { pump(ms(10)); });
}

void TelnetBoard::close_sending() {
  if (caller_ >= 0) shutdown(caller_, SHUT_WR);
}

void TelnetBoard::hang_up() {
  close(caller_);
  // The -1 is what send() and pump() test, and it keeps the destructor from closing the descriptor
  // a second time.
  caller_ = -1;
}

std::string TelnetBoard::board_says(const std::string& text, ms timeout) {
  [[maybe_unused]] auto n = ::send(board_, text.data(), text.size(), MSG_NOSIGNAL);
  // Taking the mark after the send loses nothing, as raw_ grows only in pump(). The loop counts
  // bytes without comparing them, so program output still unread would count too; read it before
  // calling.
  std::size_t mark = raw_.size();
  auto deadline = Clock::now() + timeout;
  while (raw_.size() - mark < text.size() && Clock::now() < deadline) pump(ms(20));
  return raw_.substr(mark);
}
