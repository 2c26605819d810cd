#include "notify/sendmail.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "support/temp_folder.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// A sendmail of the test's own: a shell script in `folder`.
std::string script(const TempFolder& folder, const std::string& name, const std::string& body) {
  folder.write(name, "#!/bin/sh\n" + body + "\n");
  chmod(folder.file(name).c_str(), 0755);
  return folder.file(name);
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program is started as `PROGRAM -t -oi`, given the message whole on
// its standard input, and its exit status 0 is success.
TEST(Sendmail, TheMessageGoesWholeToTheProgramsInput) {
  TempFolder folder;
  std::string program = script(folder, "sendmail", "echo \"$@\" >" + folder.file("arguments") + "; cat >" +
                                                       folder.file("message"));
  std::string message = "To: sysop@example.org\nSubject: x\n\n" + std::string(200000, 'm') + "\n";
  auto result = send_by_sendmail(program, message);
  EXPECT_TRUE(result.sent) << result.why;
  EXPECT_EQ(folder.read("message"), message);
  EXPECT_EQ(folder.read("arguments"), "-t -oi\n");
}

// Every way the mail transport can fail is a failure, with its reason:
// it cannot be started, exits other than 0, is ended by a signal, or exits
// 0 without reading the message.
TEST(Sendmail, EachFailureIsSaidForWhatItIs) {
  signal(SIGPIPE, SIG_IGN);  // as the program has it: a write to a closed pipe fails instead
  TempFolder folder;
  struct Case {
    const char* name;
    std::string program;
    std::string why;
  } const cases[] = {
      {"not there", folder.file("missing"), folder.file("missing") + " could not be started: No such file or directory"},
      {"a failing status", script(folder, "status", "cat >/dev/null; exit 75"), folder.file("status") + " exited with status 75"},
      {"a signal", script(folder, "signal", "cat >/dev/null; kill -9 $$"), folder.file("signal") + " was ended by signal 9"},
      {"nothing read", script(folder, "unread", "exit 0"), folder.file("unread") + " did not read the whole message"},
  };
  for (const auto& c : cases) {
    auto started = Clock::now();
    auto result = send_by_sendmail(c.program, std::string(1 << 20, 'm'), seconds(20));
    EXPECT_FALSE(result.sent) << c.name;
    EXPECT_EQ(result.why, c.why) << c.name;
    EXPECT_LT(Clock::now() - started, seconds(5)) << c.name << ": told at once, not at the time limit";
  }
}

// A mail transport that takes too long, reading slowly or not at all, is
// stopped at its time; waiting for it takes no processor time.
TEST(Sendmail, ASlowTransportIsStoppedAtItsTimeAndWaitedForWithoutSpinning) {
  TempFolder folder;
  for (const char* body : {"sleep 5; cat >/dev/null", "cat >/dev/null; sleep 5"}) {
    std::string program = script(folder, "slow", body);
    auto started = Clock::now();
    double cpu = cpu_seconds();
    auto result = send_by_sendmail(program, std::string(1 << 20, 'm'), seconds(1));
    auto took = Clock::now() - started;
    EXPECT_FALSE(result.sent) << body;
    EXPECT_EQ(result.why, program + " took longer than 1 s and was stopped") << body;
    EXPECT_GE(took, std::chrono::milliseconds(950)) << body;
    EXPECT_LT(took, seconds(3)) << body;
    EXPECT_LT(cpu_seconds() - cpu, 0.3) << body << ": the wait spun";
  }
}

// Without a pipe for the message nothing is started, and that is a failure.
TEST(Sendmail, NoPipeIsAFailure) {
  TempFolder folder;
  std::string program = script(folder, "sendmail", "cat >" + folder.file("message"));
  pid_t child = fork();
  if (child == 0) {
    rlimit none{3, 3};  // standard input, output and error, and no more
    setrlimit(RLIMIT_NOFILE, &none);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    auto result = send_by_sendmail(program, "To: x\n\nbody\n");
    _exit(!result.sent && result.why.rfind("no pipe: ", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(folder.exists("message"));
}

}  // namespace
