/*
 * Runs a Transport over two pipes and measures how long send() waits when nobody reads the output.
 * The first block gives it a silent caller; the second forks a child that types while the output
 * is stuck, and checks that the keys reach the Receiver.
 */
#include "connection/transport.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct Kept : Transport::Receiver {
  std::string bytes;
  void received(std::string_view more, Transport::Clock::time_point) override { bytes += more; }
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

}  // namespace
