#include "connection/transport.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>

#include "connection/signal_notices.hpp"

namespace {

struct Kept : Transport::Receiver {
  std::string bytes;
  bool received(std::string_view more, Transport::Clock::time_point, bool) override {
    bytes += more;
    return true;
  }
};

// The caller's side of a pipe that nobody reads: the output cannot drain.
TEST(Transport, OutputThatCannotDrainForTheStallLimitIsAHangUp) {
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  // The small pipe is what makes the output stall: 100000 bytes cannot fit into it.
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  {
    Transport transport(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, std::chrono::milliseconds(200)});
    Kept kept;
    auto start = std::chrono::steady_clock::now();
    transport.send(std::string(100000, 'x'), kept);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(transport.hung_up());
    EXPECT_GE(waited, std::chrono::milliseconds(190));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
  }
  // A caller who still types is there: each key starts the wait again.
  {
    char drain[65536];
    // Empties what the first block left in the pipe; non-blocking, so the loop ends once nothing
    // is left.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    while (read(out[0], drain, sizeof drain) > 0) {
    }
    Transport transport(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, std::chrono::milliseconds(300)});
    pid_t typist = fork();
    if (typist == 0) {
      // Keys come about 100 ms apart, well inside the 300 ms limit, and the last at about 600 ms,
      // hence the lower bound below.
      for (int i = 0; i < 6; ++i) {
        usleep(100000);
        [[maybe_unused]] auto n = write(in[1], "k", 1);
      }
      _exit(0);
    }
    Kept kept;
    auto start = std::chrono::steady_clock::now();
    transport.send(std::string(100000, 'y'), kept);
    auto waited = std::chrono::steady_clock::now() - start;
    waitpid(typist, nullptr, 0);
    EXPECT_TRUE(transport.hung_up());
    EXPECT_GE(waited, std::chrono::milliseconds(600)) << "the keys kept the wait going";
    EXPECT_EQ(kept.bytes, "kkkkkk") << "and none of them is lost";
  }
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

// What the client says of itself (window reports, negotiations) is no key:
// it keeps no write waiting past the stall limit; no write waits past the
// run's time (it is given up, not taken for a hang-up); and while a write
// waits, nothing more is read than the receiver wants.
TEST(Transport, OnlyKeysHoldOffTheStallLimitAndNoWriteOutlastsTheRunsTime) {
  struct Talk : Transport::Receiver {
    std::size_t read = 0;
    bool more = true;
    bool received(std::string_view bytes, Transport::Clock::time_point, bool) override {
      read += bytes.size();
      return false;  // no key among them
    }
    std::size_t room() const override { return more ? 4096 : 0; }
  };
  auto blocked_pipes = [](int in[2], int out[2]) {
    pipe2(in, O_CLOEXEC);
    pipe2(out, O_CLOEXEC);
    fcntl(out[1], F_SETPIPE_SZ, 4096);
  };
  auto talker = [](int fd) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < 8; ++i) {
        usleep(100000);
        [[maybe_unused]] auto n = write(fd, "\xff\xfb\x1f", 3);
      }
      _exit(0);
    }
    return pid;
  };
  using std::chrono::milliseconds;
  {
    int in[2], out[2];
    blocked_pipes(in, out);
    Transport transport(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, milliseconds(300)});
    pid_t pid = talker(in[1]);
    Talk talk;
    auto start = std::chrono::steady_clock::now();
    transport.send(std::string(100000, 'x'), talk);
    auto waited = std::chrono::steady_clock::now() - start;
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(transport.hung_up());
    EXPECT_LT(waited, milliseconds(600)) << "the client's talk kept the wait going";
    EXPECT_GT(talk.read, 0u) << "yet it was read meanwhile";
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
  }
  {
    int in[2], out[2];
    blocked_pipes(in, out);
    Transport transport(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, milliseconds(5000)});
    transport.set_write_deadline(std::chrono::steady_clock::now() + milliseconds(200));
    pid_t pid = talker(in[1]);
    Talk talk;
    talk.more = false;
    auto start = std::chrono::steady_clock::now();
    transport.send(std::string(100000, 'x'), talk);
    auto waited = std::chrono::steady_clock::now() - start;
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(transport.hung_up()) << "given up at the run's time, not a hang-up";
    EXPECT_GE(waited, milliseconds(190));
    EXPECT_LT(waited, milliseconds(1000));
    EXPECT_EQ(talk.read, 0u) << "nothing read past what the receiver wanted";
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
  }
}

// The stall limit counts from the last byte the caller's side took: a slow
// line that drains a little at a time is no hang-up, however long the
// whole write takes.
TEST(Transport, OutputThatKeepsDrainingSlowlyIsNoHangUp) {
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  pid_t reader = fork();
  if (reader == 0) {
    close(out[1]);
    char piece[4096];
    for (;;) {
      usleep(100000);
      if (read(out[0], piece, sizeof piece) <= 0) _exit(0);
    }
  }
  {
    Transport transport(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, std::chrono::milliseconds(250)});
    Kept kept;
    auto start = std::chrono::steady_clock::now();
    transport.send(std::string(6 * 4096, 's'), kept);
    EXPECT_FALSE(transport.hung_up()) << "each piece taken started the stall limit again";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400)) << "the write took longer than the limit";
  }
  close(out[1]);
  waitpid(reader, nullptr, 0);
  for (int fd : {in[0], in[1], out[0]}) close(fd);
}

// Only input and output both on a terminal are a console, with someone
// there to answer a final prompt: a terminal's keys whose output goes to a
// file or a pipe are not.
TEST(Transport, AConsoleIsATerminalOnBothSides) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_TRUE(Transport(Connection{terminal, terminal, false, false}).is_console());
  EXPECT_FALSE(Transport(Connection{terminal, out[1], false, false}).is_console()) << "output redirected";
  EXPECT_FALSE(Transport(Connection{out[0], terminal, false, false}).is_console()) << "input redirected";
  for (int fd : {master, terminal, out[0], out[1]}) close(fd);
}

// From its start, whatever ends the run (a signal's handler restores the
// terminal so) sends the reset bytes and gives the terminal back its modes.
TEST(Transport, TheTerminalIsRestoredWithTheResetBytesFromTheStart) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(terminal, &before), 0);
  ASSERT_TRUE(before.c_lflag & ECHO);
  {
    Transport transport(Connection{terminal, terminal, false, false}, RunLimits{}, "<reset>");
    termios raw{};
    tcgetattr(terminal, &raw);
    EXPECT_FALSE(raw.c_lflag & ECHO) << "the run's own modes";
    notices::restore_terminal();
    termios after{};
    tcgetattr(terminal, &after);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_TRUE(after.c_lflag & ICANON);
    char got[64] = {};
    ssize_t n = read(master, got, sizeof got);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "<reset>");
  }
  for (int fd : {master, terminal}) close(fd);
}

// A read that fails (the line is gone, EIO; here a descriptor that cannot
// be read) ends the run as a hang-up, with no signal to say so.
TEST(Transport, AReadErrorIsAHangUp) {
  int folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  Transport transport(Connection{folder, out[1], false, false});
  Kept kept;
  EXPECT_FALSE(transport.hung_up());
  transport.receive(std::chrono::milliseconds(100), kept);
  EXPECT_TRUE(transport.hung_up());
  EXPECT_FALSE(transport.end_of_input()) << "an error, not the end of the input";
  for (int fd : {folder, out[0], out[1]}) close(fd);
}

}  // namespace

namespace {

// A read that fills its buffer says more may wait; one that takes less has
// taken all there was, so the loop looks no further (a steady key costs a
// poll and a read).
TEST(Transport, AReadSaysWhetherMoreMayWait) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  Transport transport(Connection{in[0], out[1], false, false}, RunLimits{});
  Kept kept;
  ASSERT_EQ(::write(in[1], "k", 1), 1);
  transport.receive(std::chrono::milliseconds(1000), kept);
  EXPECT_EQ(kept.bytes, "k");
  EXPECT_FALSE(transport.last_read_full());
  const std::string paste(5000, 'p');
  ASSERT_EQ(::write(in[1], paste.data(), paste.size()), 5000);
  transport.receive(std::chrono::milliseconds(1000), kept);
  EXPECT_TRUE(transport.last_read_full()) << "4096 of 5000 read: the rest waits";
  transport.receive(std::chrono::milliseconds(1000), kept);
  EXPECT_FALSE(transport.last_read_full());
  EXPECT_EQ(kept.bytes.size(), 5001u);
  transport.receive(std::chrono::milliseconds(0), kept);
  EXPECT_FALSE(transport.last_read_full()) << "nothing came: nothing waits";
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

}  // namespace

namespace {

// A read with nothing to read waits its time; a write the caller can no
// longer take is a hang-up; the descriptors' own flags are given back as
// the run found them.
TEST(Transport, WaitsItsTimeWritesToAGoneCallerAndGivesTheFlagsBack) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(fcntl(out[1], F_SETFL, O_APPEND), 0);
  {
    Transport transport(Connection{in[0], out[1], false, false}, RunLimits{});
    Kept kept;
    auto asked = std::chrono::steady_clock::now();
    transport.receive(std::chrono::milliseconds(200), kept);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150)) << "nothing came";
    EXPECT_TRUE(fcntl(out[1], F_GETFL) & O_NONBLOCK) << "the run's own writes do not block";
    close(out[0]);
    out[0] = -1;
    auto* was = signal(SIGPIPE, SIG_IGN);
    transport.send("x", kept);
    signal(SIGPIPE, was);
    EXPECT_TRUE(transport.hung_up()) << "a write to a caller that is gone";
  }
  int flags = fcntl(out[1], F_GETFL);
  EXPECT_TRUE(flags & O_APPEND) << "as they were";
  EXPECT_FALSE(flags & O_NONBLOCK);
  for (int fd : {in[0], in[1], out[1]}) close(fd);
}

}  // namespace
