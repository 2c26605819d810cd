#include "connection/caller_connection.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "connection/plain_line.hpp"
#include "connection/telnet_session.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The program's line over two pipes: `input` is what the caller types
// into, `output` what it reads from, a small pipe that fills at once.
struct Line {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  Line() {
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    fcntl(out[1], F_SETPIPE_SZ, 4096);
  }
  ~Line() {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  Connection connection() const { return Connection{in[0], out[1], false, false}; }
  // A caller that reads nothing for `pause`, then everything until the end.
  pid_t read_after(ms pause, const std::string& into_file) {
    pid_t pid = fork();
    if (pid == 0) {
      close(out[1]);
      usleep(static_cast<useconds_t>(pause.count() * 1000));
      int file = open(into_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      char piece[8192];
      for (ssize_t n; (n = read(out[0], piece, sizeof piece)) > 0;) {
        if (write(file, piece, static_cast<std::size_t>(n)) != n) _exit(1);
      }
      _exit(0);
    }
    return pid;
  }
};

std::string read_file(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char piece[8192];
  for (ssize_t n; fd >= 0 && (n = read(fd, piece, sizeof piece)) > 0;) text.append(piece, static_cast<std::size_t>(n));
  if (fd >= 0) close(fd);
  unlink(path.c_str());
  return text;
}

// What the caller types while the screen cannot be sent is read meanwhile
// and handed on at the next read at once, in order, nothing waited for.
TEST(CallerConnection, KeysTypedWhileTheScreenWasSentAreHandedOnAtOnce) {
  Line line;
  std::string seen = "/tmp/bbsapply-caller-connection-" + std::to_string(getpid());
  pid_t caller = line.read_after(ms(200), seen);
  ASSERT_EQ(write(line.in[1], "ab", 2), 2);
  {
    Transport transport(line.connection());
    PlainLine plain(true);
    CallerConnection connection(transport, plain);
    connection.write(std::string(64 * 1024, 'x'));
    std::vector<InputEvent> events;
    auto asked = Clock::now();
    connection.read(ms(2000), events);
    EXPECT_LT(Clock::now() - asked, ms(100)) << "the keys read during the write came at once";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, "ab");
  }
  close(line.out[1]);
  line.out[1] = -1;
  waitpid(caller, nullptr, 0);
  EXPECT_EQ(read_file(seen).size(), 64u * 1024);
}

// A telnet command that arrives while the screen is being sent is answered
// after that write, never in the middle of it.
TEST(CallerConnection, ATelnetAnswerGoesOutBetweenTwoWritesNeverInsideOne) {
  Line line;
  std::string seen = "/tmp/bbsapply-caller-connection-t-" + std::to_string(getpid());
  pid_t caller = line.read_after(ms(200), seen);
  const std::string do_99 = "\xFF\xFD\x63", wont_99 = "\xFF\xFC\x63";
  ASSERT_EQ(write(line.in[1], do_99.data(), 3), 3);
  std::string opening;
  {
    Transport transport(line.connection());
    TelnetSession telnet;
    CallerConnection connection(transport, telnet);
    TelnetSession fresh;
    opening = fresh.opening();
    connection.write(std::string(64 * 1024, 'x'));
    std::vector<InputEvent> events;
    connection.read(ms(0), events);
  }
  close(line.out[1]);
  line.out[1] = -1;
  waitpid(caller, nullptr, 0);
  std::string shown = read_file(seen);
  EXPECT_TRUE(shown == opening + std::string(64 * 1024, 'x') + wont_99)
      << shown.size() << " bytes, the answer at " << shown.find(wont_99);
}

}  // namespace
