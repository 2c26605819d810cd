/*
 * Runs PosixTerminal on real pipes to see when blocked output counts as a hang-up, first with a
 * silent caller and then with one who keeps typing. Both parts use the same two pipes, so the
 * second has to empty the output first.
 */
#include "connection/posix_terminal.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>


namespace {

// The caller's side of a pipe that nobody reads: the output cannot drain.
TEST(PosixTerminal, OutputThatCannotDrainForTheStallLimitIsAHangUp) {
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  // A small pipe makes 100000 bytes certain to block, whatever the system's default size.
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  {
    PosixTerminal terminal(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, std::chrono::milliseconds(200)});
    auto start = std::chrono::steady_clock::now();
    terminal.write(std::string(100000, 'x'));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(terminal.hung_up());
    EXPECT_GE(waited, std::chrono::milliseconds(190));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
  }
  // A caller who still types is there: each key starts the wait again.
  {
    char drain[65536];
    // The write end is still open, so a blocking read would wait for ever once the pipe is empty.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    while (read(out[0], drain, sizeof drain) > 0) {
    }
    PosixTerminal terminal(Connection{in[0], out[1], false, false}, RunLimits{{}, {}, std::chrono::milliseconds(300)});
    // The keys must arrive while write() blocks this process, so a child sends them, one each 100
    // ms. Each gap is shorter than the 300 ms limit; without the restart the write would give up
    // before the fourth key.
    pid_t typist = fork();
    if (typist == 0) {
      for (int i = 0; i < 6; ++i) {
        usleep(100000);
        [[maybe_unused]] auto n = write(in[1], "k", 1);
      }
      // _exit skips the exit handlers and buffered output the child inherited from the test
      // program.
      _exit(0);
    }
    auto start = std::chrono::steady_clock::now();
    terminal.write(std::string(100000, 'y'));
    auto waited = std::chrono::steady_clock::now() - start;
    waitpid(typist, nullptr, 0);
    EXPECT_TRUE(terminal.hung_up());
    EXPECT_GE(waited, std::chrono::milliseconds(600)) << "the keys kept the wait going";
    EXPECT_EQ(terminal.read(std::chrono::milliseconds(0)), "kkkkkk") << "and none of them is lost";
  }
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

}  // namespace
