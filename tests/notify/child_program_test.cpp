#include "notify/child_program.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int open_descriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* each = readdir(dir)) count += each->d_name[0] != '.';
  closedir(dir);
  return count;
}

// What the child is given: its words, our environment with the names it is
// handed in place of ours (never twice), its input; its standard output
// goes to our standard error.
TEST(ChildProgram, TheProgramGetsItsEnvironmentAndItsWordsGoToStandardError) {
  setenv("BBSAPPLY_TEST_KEPT", "kept", 1);
  setenv("BBSAPPLY_STATE", "old", 1);
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  int saved = dup(2);
  dup2(pipe_fds[1], 2);
  ChildResult result = run_child_program(
      {"/bin/sh", "-c", "printf '%s|%s|%s|' \"$BBSAPPLY_TEST_KEPT\" \"$BBSAPPLY_STATE\" \"$(cat)\"; env | grep -c '^BBSAPPLY_STATE='"},
      {"BBSAPPLY_STATE=approved"}, "the input", std::chrono::seconds(10));
  dup2(saved, 2);
  close(saved);
  close(pipe_fds[1]);
  char buffer[256] = {};
  ssize_t n = read(pipe_fds[0], buffer, sizeof buffer - 1);
  close(pipe_fds[0]);
  unsetenv("BBSAPPLY_TEST_KEPT");
  unsetenv("BBSAPPLY_STATE");
  EXPECT_TRUE(result.succeeded) << result.why;
  EXPECT_EQ(result.exit_status, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer), "kept|approved|the input|1\n");
}

TEST(ChildProgram, AFailureIsSaidByItsStatusAndLeavesNoDescriptorOpen) {
  ChildResult failing = run_child_program({"/bin/sh", "-c", "exit 3"}, {}, {}, std::chrono::seconds(10));
  EXPECT_FALSE(failing.succeeded);
  EXPECT_EQ(failing.exit_status, 3);
  EXPECT_EQ(failing.why, "/bin/sh exited with status 3");
  int before = open_descriptors();
  for (int i = 0; i < 5; ++i) {
    ChildResult missing = run_child_program({"/nonexistent/program"}, {}, {}, std::chrono::seconds(10));
    EXPECT_FALSE(missing.succeeded);
    EXPECT_EQ(missing.why, "/nonexistent/program could not be started: No such file or directory");
  }
  EXPECT_EQ(open_descriptors(), before) << "a program that could not start leaves no pipe behind";
  ChildResult slow = run_child_program({"/bin/sh", "-c", "sleep 5"}, {}, {}, std::chrono::seconds(1));
  EXPECT_FALSE(slow.succeeded);
  EXPECT_EQ(slow.why, "/bin/sh took longer than 1 s and was stopped");
}

}  // namespace
