#include "notify/child_program.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/open_descriptors.hpp"

#include <cstdlib>

namespace {

// What the child is given: its words, our environment with the names it is
// handed in place of ours (never twice), its input; its standard output
// goes to our standard error.
// What a run of `words` writes on its standard output, which goes to our
// standard error.
std::string said_by(const std::vector<std::string>& words, const std::vector<std::string>& environment,
                    std::string_view input, ChildResult& result) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  int saved = dup(2);
  dup2(pipe_fds[1], 2);
  result = run_child_program(words, environment, input, std::chrono::seconds(10));
  dup2(saved, 2);
  close(saved);
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  return out;
}

// What the child is given: its words, our environment with the names it is
// handed in place of ours (each once), its input; its standard output goes
// to our standard error.
TEST(ChildProgram, TheProgramGetsItsEnvironmentAndItsWordsGoToStandardError) {
  setenv("BBSAPPLY_TEST_KEPT", "kept", 1);
  setenv("BBSAPPLY_STATE", "old", 1);
  ChildResult result;
  std::string shell = said_by({"/bin/sh", "-c", "printf '%s|%s|%s' \"$BBSAPPLY_TEST_KEPT\" \"$BBSAPPLY_STATE\" \"$(cat)\""},
                              {"BBSAPPLY_STATE=approved"}, "the input", result);
  EXPECT_TRUE(result.succeeded) << result.why;
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(shell, "kept|approved|the input");
  // The environment as the program gets it, every entry as it is.
  std::string listed = said_by({"/usr/bin/env"}, {"BBSAPPLY_STATE=approved"}, {}, result);
  unsetenv("BBSAPPLY_TEST_KEPT");
  unsetenv("BBSAPPLY_STATE");
  std::size_t entries = 0;
  for (std::size_t at = listed.find("BBSAPPLY_STATE="); at != std::string::npos; at = listed.find("BBSAPPLY_STATE=", at + 1))
    ++entries;
  EXPECT_EQ(entries, 1u) << listed;
  EXPECT_NE(listed.find("\nBBSAPPLY_STATE=approved\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("BBSAPPLY_TEST_KEPT=kept\n"), std::string::npos) << listed;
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
  EXPECT_EQ(slow.exit_status, -1) << "it did not exit";
}

}  // namespace
