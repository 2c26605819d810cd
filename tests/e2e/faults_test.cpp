/*
 * Starts the program as a child on a terminal, a socket or a pair of pipes, disturbs it at a
 * chosen moment, and checks how it ends and what it leaves on disk. The disturbances are a dropped
 * call, a signal, a file size limit, a file that cannot be opened, other copies in the same
 * folder, a caller who stops reading and a closed standard input. A test first waits for text that
 * proves how far the run has come, then acts, so that the result does not hang on timing. The exit
 * status wanted is 0 even after a failure, and the application file is compared byte for byte with
 * what expected_file builds from the answers completed by then.
 */
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/child_process.hpp"
#include "support/program_arguments.hpp"
#include "support/pty_session.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/socket_session.hpp"
#include "support/board_look.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;



// Where in the run the caller drops: the keys that bring the run there, the
// text that shows it has arrived, and the lines then on disk.
struct Phase {
  const char* name;
  int answered;        // answers given in full
  std::string typing;  // typed into the next answer
  bool break_first;    // Ctrl+\ first: the final prompt is showing
};

// The row with 2 and "ye" sends two answers, each with its Enter, and then "ye" without one: the
// run stands in the third answer, and two lines must be on disk.
const Phase phases[] = {
    {"banner", 0, "", false},
    {"a same-row question", 2, "ye", false},
    {"the question below its label", 5, "555", false},
    {"a numbered question", 7, "r2", false},
    {"the closing screen", 18, "", false},
    {"the final prompt", 1, "gr", true},
};

// Takes the first `answered` entries, so the count must not exceed the number of short answers; 18
// is the largest used. A half-typed answer is left out, because it must not reach the file.
std::string lines_for(int answered) {
  auto answers = short_answers();
  return expected_file(std::vector<std::string>(answers.begin(), answers.begin() + answered));
}

TEST(Faults, AHangUpInEveryPhaseEndsWithinASecondWithEveryLineOnDisk) {
  enum Way { close_terminal, sighup, sigterm, end_of_piped_input };
  // Indexed by Way, so the two lists must keep the same order.
  const char* way_names[] = {"closing the terminal", "SIGHUP", "SIGTERM", "end of a piped input"};
  for (const Phase& phase : phases) {
    for (Way way : {close_terminal, sighup, sigterm, end_of_piped_input}) {
      if (way == end_of_piped_input && phase.break_first) continue;  // no prompt off a terminal
      SCOPED_TRACE(std::string(phase.name) + ", " + way_names[way]);
      TempFolder folder;
      std::string keys;
      auto answers = short_answers();
      for (int i = 0; i < phase.answered; ++i) keys += answers[i] + "\r";
      keys += phase.typing;
      if (way == end_of_piped_input) {
        SocketSession piped(folder.path(), BBSAPPLY_BINARY, true);
        piped.send(keys);
        // The place reached is read from the output: the sign-off name after all 18 answers,
        // otherwise the echo of the half-typed one. The banner row sends nothing and waits for
        // nothing, so its input may end before a screen is drawn.
        if (phase.answered == 18) {
          ASSERT_TRUE(piped.wait_for_output(sign_off_name()));
        } else if (phase.answered > 0 || !phase.typing.empty()) {
          ASSERT_TRUE(piped.wait_for_output(phase.typing.empty() ? "\x1b[?25h" : phase.typing));
        }
        // Timed from the moment the place is reached, so the program's start and the typing do not
        // count towards the second.
        auto start = Clock::now();
        piped.hang_up();
        ASSERT_EQ(piped.wait_exit(ms(1000)), 0);
        EXPECT_LT(Clock::now() - start, ms(1000));
      } else {
        PtySession session(folder.path());
        ASSERT_TRUE(session.wait_started());
        if (phase.answered > 0 || !phase.typing.empty()) {
          ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
          session.send(keys);
          if (phase.break_first) {
            // The half-typed answer must be on the screen before the break key goes out; otherwise
            // the break could come while the row is still being typed.
            ASSERT_TRUE(session.wait_for_text(16, "Group Affiliations:" + phase.typing));
            session.send("\x1c");
            ASSERT_TRUE(session.wait_until([&] { return session.output().find("Hit any key") != std::string::npos; }));
          } else if (phase.answered == 18) {
            ASSERT_TRUE(session.wait_for_text(21, sign_off_name()));
          } else {
            // The answer may stand beside its label or on a row below it, so rows 14 to 24 are all
            // searched instead of one fixed place.
            ASSERT_TRUE(session.wait_until([&] {
              for (int row = 14; row <= 24; ++row) {
                if (session.screen().row_text(row).find(phase.typing) != std::string::npos) return true;
              }
              return false;
            }));
          }
        }
        auto start = Clock::now();
        if (way == close_terminal) session.hang_up();
        if (way == sighup) session.signal(SIGHUP);
        if (way == sigterm) session.signal(SIGTERM);
        ASSERT_EQ(session.wait_exit(ms(1000)), 0);
        EXPECT_LT(Clock::now() - start, ms(1000));
        termios after{};
        // Closing the terminal leaves no modes to read. After a signal the terminal outlives the
        // program, which must have put back the modes it found at the start.
        if (way != close_terminal) {
          ASSERT_TRUE(session.modes(after));
          EXPECT_TRUE(same_modes(after, session.initial_modes()));
        }
      }
      // The file takes its name from the handle, so until that first answer is complete there must
      // be no file at all.
      if (phase.answered == 0) {
        EXPECT_FALSE(folder.exists("ABC.APP"));
      } else {
        EXPECT_EQ(folder.read("ABC.APP"), lines_for(phase.answered));
      }
    }
  }
}

// Runs a whole application with `answers` and returns the screen's rows.
struct DiskRun {
  // The rows as they stood before the final prompt was answered; empty if the form never asked for
  // the handle.
  std::string screen;
  // Stays without a value if the handle was never asked for, so a comparison with 0 then fails.
  std::optional<int> status;
};
DiskRun run_with(const TempFolder& folder, const std::vector<std::string>& answers,
                 const std::function<void()>& before_exec, const char* binary = BBSAPPLY_BINARY,
                 const std::vector<std::string>& arguments = {}) {
  PtySession session(folder.path(), 25, before_exec, binary, arguments);
  DiskRun result;
  if (!session.wait_for_text(14, "Enter Your Handle:")) return result;
  for (const auto& text : answers) session.send(text + "\r");
  auto all_rows = [&] { return screen_text(session.screen()); };
  // Either the sign-off shows (then a key ends it) or the run failed earlier.
  session.wait_until([&] {
    std::string text = all_rows();
    return text.find(sign_off_name()) != std::string::npos || text.find("Hit any key") != std::string::npos;
  });
  // A key is sent only from the sign-off. If the run has failed, the final prompt is already up,
  // and a key now would answer it before the rows with the error message are copied.
  if (all_rows().find("Hit any key") == std::string::npos) session.send("k");
  session.wait_until([&] { return all_rows().find("Hit any key") != std::string::npos; });
  session.pause(ms(400));
  result.screen = all_rows();
  result.status = session.answer_final_prompt();
  return result;
}

// Gives a function to run in the child before exec; the limit survives exec and leaves the test's
// own process alone. A write that crosses the limit is cut short at it, and the next one fails,
// which stands in for a full disk. The size is captured by value because the function outlives
// this call.
std::function<void()> file_size_limit(rlim_t bytes) {
  return [bytes] {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

TEST(Faults, DiskFullAtTheFirstAndAtALaterWriteOut) {
  auto long_answers = short_answers();
  // Answers 1 to 3 become 200 letters each, b, c and d, so the file would pass 600 bytes and the
  // limits of 300 and 600 both fall inside it. Answer 0, the handle, stays as it is, and so does
  // the file's name.
  for (int i = 1; i <= 3; ++i) long_answers[i] = std::string(200, static_cast<char>('a' + i));
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    rlim_t limit;
    const char* message;
    // Equal to the limit in each row: what fitted before the failure must stay on disk, and not be
    // removed or rounded down to whole lines.
    std::size_t kept;
  };
  const Case cases[] = {
      {"the only write-out, at closing", short_answers(), 100, "Disk full in close_application_file", 100},
      {"the first write-out, while answering", long_answers, 300, "Disk full in write_answer_line", 300},
      {"a later write-out, at closing", long_answers, 600, "Disk full in close_application_file", 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    auto run = run_with(folder, c.answers, file_size_limit(c.limit));
    EXPECT_NE(run.screen.find(c.message), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("Hit any key to return to system"), std::string::npos);
    EXPECT_EQ(run.status, 0);
    std::string kept = folder.read("ABC.APP");
    EXPECT_EQ(kept.size(), c.kept);
    // An exact beginning of the full file, even where the limit cuts a line in the middle.
    EXPECT_EQ(kept, expected_file(c.answers).substr(0, c.kept));
  }
}

TEST(Faults, AReadOnlyFileAndAFolderInTheFilesPlace) {
  TempFolder folder;
  folder.write("ABC.APP", "an earlier application");
  chmod(folder.file("ABC.APP").c_str(), 0444);
  mkdir(folder.file("DIR.APP").c_str(), 0777);
  auto unprivileged = [] {
    // Root may write a file of mode 0444, so a test run by root must give up its rights for the
    // refusal to happen. The group goes first, since after setuid the process could no longer
    // change it; if either call fails, the child exits with 3 and does not go on as root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
  };
  // The build folder may be closed to other users (a clone in a private
  // folder): the unprivileged run starts a copy of the program.
  TempFolder programs;
  std::string program = programs.file("bbsapply");
  programs.write("bbsapply", TempFolder::read_file(BBSAPPLY_BINARY));
  programs.write("board.conf", TempFolder::read_file(test_board_file));
  chmod(program.c_str(), 0755);
  chmod(programs.file("board.conf").c_str(), 0644);
  // One answer is enough, because the file is opened as soon as the handle is in.
  auto read_only = run_with(folder, {"abc"}, unprivileged, program.c_str(),
                            {"--board", programs.file("board.conf")});
  EXPECT_NE(read_only.screen.find("Path/File access error in open_application_file"), std::string::npos)
      << read_only.screen;
  EXPECT_EQ(read_only.status, 0);
  EXPECT_EQ(folder.read("ABC.APP"), "an earlier application");
  // No change of user is needed here: opening a folder for writing fails for root too.
  auto folder_run = run_with(folder, {"dir"}, {});
  EXPECT_NE(folder_run.screen.find("Path/File access error in open_application_file"), std::string::npos);
  EXPECT_EQ(folder_run.status, 0);
}

TEST(Load, ThirtyTwoCopiesAtOnceInOneFolderWriteThirtyTwoExactFiles) {
  TempFolder folder;
  std::vector<std::unique_ptr<PtySession>> sessions;
  // All 32 are started before the first is answered, and the loops below take them through one
  // stage at a time, so the runs overlap.
  for (int i = 0; i < 32; ++i) sessions.push_back(std::make_unique<PtySession>(folder.path()));
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(sessions[i]->wait_for_text(14, "Enter Your Handle:")) << i;
    for (const auto& text : short_answers("caller" + std::to_string(i))) sessions[i]->send(text + "\r");
  }
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(sessions[i]->wait_for_text(21, sign_off_name(), ms(15000))) << i;
    sessions[i]->send("x");
  }
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(sessions[i]->wait_exit(ms(5000)), 0) << i;
    std::string stem = "CALLER" + std::to_string(i);
    // The stem is cut to eight characters. CALLER31 just fits, so 32 names stay distinct; with
    // more than 100 copies, CALLER100 would be cut to CALLER10 and clash with copy 10.
    EXPECT_EQ(folder.read(stem.substr(0, 8) + ".APP"), expected_file(short_answers("caller" + std::to_string(i)))) << i;
  }
}

TEST(Load, TwoCopiesWithTheSameStemAtOnce) {
  TempFolder folder;
  PtySession first(folder.path()), second(folder.path());
  ASSERT_TRUE(first.wait_for_text(14, "Enter Your Handle:"));
  ASSERT_TRUE(second.wait_for_text(14, "Enter Your Handle:"));
  first.send("same\r");
  ASSERT_TRUE(first.wait_for_text(16, "Group Affiliations:"));  // its file is open now
  // Differs from the first handle only in case, and both give SAME.APP. It is sent after the first
  // run has opened the file, which settles which of the two is refused.
  second.send("Same\r");
  ASSERT_TRUE(second.wait_for_text(16, "Permission denied in open_application_file"));
  EXPECT_EQ(second.answer_final_prompt(), 0);
  auto answers = short_answers("same");
  // Starts at 1 because the handle has already been sent. The first run must finish as if the
  // second had never tried.
  for (std::size_t i = 1; i < answers.size(); ++i) first.send(answers[i] + "\r");
  ASSERT_TRUE(first.wait_for_text(21, sign_off_name()));
  first.send("x");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(folder.read("SAME.APP"), expected_file(answers));
}

}  // namespace

namespace {

// Starts the program on two pipes; `out_size` is the capacity of the one it writes to.
pid_t start_on_pipes(const std::string& folder, int& to_program, int& from_program, int out_size,
                     bool close_input = false) {
  int in[2], out[2];
  // Close-on-exec keeps the child from holding the pipes' original ends after exec; with a write
  // end of its own input open, it would never see that input end. The copies dup2 makes on 0 and 1
  // do not carry the flag and stay open.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return -1;
  fcntl(out[1], F_SETPIPE_SZ, out_size);
  pid_t pid = fork();
  if (pid == 0) {
    if (close_input) {
      // Leaves the program with no descriptor 0 at all, which is not the same as an input that has
      // ended.
      close(0);
    } else {
      dup2(in[0], 0);
    }
    dup2(out[1], 1);
    // The application is written to the current folder. The codes 126 and 127 tell a failed start
    // from the program's own 0.
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<std::string> words = program_arguments({});
    std::vector<char*> argv{const_cast<char*>(BBSAPPLY_BINARY)};
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    char* const envp[] = {nullptr};
    execve(BBSAPPLY_BINARY, argv.data(), envp);
    _exit(127);
  }
  // The child's ends must be closed here too, or reading from the program would not report the end
  // of its output once it has gone.
  close(in[0]);
  close(out[1]);
  to_program = in[1];
  from_program = out[0];
  return pid;
}

std::optional<int> wait_for(pid_t pid, ms timeout) {
  auto deadline = Clock::now() + timeout;
  // The child is asked before the clock, so one that ends right at the deadline still counts. On a
  // timeout the result is empty and the child is still running: the caller must kill and reap it.
  std::optional<int> status;
  while (!(status = reap_child(pid, false)) && Clock::now() < deadline) usleep(5000);
  return status;
}

TEST(Faults, ACallerWhoStopsReadingStillLetsATerminationSignalEndTheRunAtOnce) {
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(number));
    TempFolder folder;
    int to_program = -1, from_program = -1;
    pid_t pid = start_on_pipes(folder.path(), to_program, from_program, 4096);
    ASSERT_GT(pid, 0);
    // Otherwise a write to a program that has already ended would kill the whole test process.
    signal(SIGPIPE, SIG_IGN);
    auto send = [&](const std::string& bytes) { [[maybe_unused]] auto n = ::write(to_program, bytes.data(), bytes.size()); };
    // The first screen is read (after the program has asked the pipe's far
    // side for its window, and had no answer); from then on nothing is.
    std::string first;
    // The sequence that shows the cursor marks the first screen as drawn. Polling for 50 ms at a
    // time lets the deadline be noticed when nothing comes.
    for (auto deadline = Clock::now() + ms(5000); first.find("\x1b[?25h") == std::string::npos && Clock::now() < deadline;) {
      pollfd fd{from_program, POLLIN, 0};
      char buffer[4096];
      if (poll(&fd, 1, 50) > 0) {
        ssize_t n = ::read(from_program, buffer, sizeof buffer);
        if (n <= 0) break;
        first.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ASSERT_NE(first.find("\x1b[?25h"), std::string::npos) << "no first screen";
    send("abc\rgrp\r");
    // A long answer typed over and over from its start, a moment apart, until
    // the output pipe is full.
    for (int i = 0; i < 100; ++i) {
      // The last answer in a letter of its own.
      send("\x1b[H" + std::string(200, i == 99 ? 'Z' : static_cast<char>('a' + i % 26)));
      usleep(2000);
    }
    usleep(300000);  // the program now waits to write, the caller's side reads nothing
    // The run must still be alive here, or the exit seen below would not be the signal's doing.
    ASSERT_FALSE(reap_child(pid, false).has_value());
    auto start = Clock::now();
    kill(pid, number);
    auto status = wait_for(pid, ms(1000));
    // A run that ignores the signal is killed and reaped, so a failure leaves no process behind.
    // The status stays empty and fails the check further down.
    if (!status) {
      kill(pid, SIGKILL);
      reap_child(pid, true);
    }
    // The program was stuck in a write: its output never got as far as the
    // last answer typed.
    std::string written;
    char buffer[4096];
    fcntl(from_program, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(from_program, buffer, sizeof buffer)) > 0;) written.append(buffer, n);
    EXPECT_EQ(written.find(std::string(20, 'Z')), std::string::npos) << "the output never stalled";
    // Closed before the assertion below, which returns from the test when it fails.
    close(to_program);
    close(from_program);
    // SIGINT is the break key: the run ends as interrupted, the same way out.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_LT(Clock::now() - start, ms(1000));
    // The two completed answers only; the long one never got its Enter.
    EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp"}));
  }
}

TEST(Faults, AClosedStandardInputEndsTheRunAtOnce) {
  TempFolder folder;
  int to_program = -1, from_program = -1;
  // With 64 KiB of room the output does not stall as it does in the test above, so the missing
  // input is what has to end the run.
  pid_t pid = start_on_pipes(folder.path(), to_program, from_program, 65536, true);
  ASSERT_GT(pid, 0);
  auto status = wait_for(pid, ms(2000));
  if (!status) {
    kill(pid, SIGKILL);
    reap_child(pid, true);
  }
  close(to_program);
  close(from_program);
  ASSERT_TRUE(status.has_value()) << "the program waited for keys that can never come";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(folder.exists("ABC.APP"));
}

}  // namespace
