// A hard link to a file outside the folder, raced over an application's
// name again and again while callers of that handle apply: the file it
// links never receives a byte, however the race falls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "file/application_file.hpp"
#include "file/posix_file_medium.hpp"
#include "run/run_error.hpp"
#include "support/temp_folder.hpp"

namespace {

// The suite's few seconds; BBSAPPLY_RACE_RUNS=20000 for the long trial.
int runs_to_try() {
  const char* asked = std::getenv("BBSAPPLY_RACE_RUNS");
  return asked ? std::atoi(asked) : 2000;
}

TEST(RacedLink, AHardLinkRacedOverTheNameNeverReceivesAnApplication) {
  TempFolder folder;
  std::string victim = folder.file("victim");
  ASSERT_EQ(mkdir(folder.file("applications").c_str(), 0700), 0);
  folder.write("victim", "the victim's own");
  int applications = ::open(folder.file("applications").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(applications, 0);
  std::string name = folder.file("applications/RACE.APP");
  std::string staged = folder.file("applications/staged");

  std::atomic<bool> done{false};
  std::atomic<long> swaps{0};
  std::thread racer([&] {
    while (!done.load()) {
      if (link(victim.c_str(), staged.c_str()) == 0 && rename(staged.c_str(), name.c_str()) == 0) ++swaps;
      unlink(staged.c_str());
    }
  });
  int runs = runs_to_try();
  int written = 0;
  for (int run = 0; run < runs; ++run) {
    PosixFileMedium medium(applications, true);
    ApplicationFile file(medium);
    AnswerSet answers;
    answers.answers = {"race"};
    try {
      file.open(answers);
      file.write_answer_line("Handle: ", "race");
      file.close();
      ++written;
    } catch (const RunError&) {
      // A name the race left unusable for this one caller: refused, never written through.
    }
  }
  done = true;
  racer.join();
  ::close(applications);

  EXPECT_EQ(TempFolder::read_file(victim), "the victim's own");
  struct stat status {};
  ASSERT_EQ(stat(victim.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 16);
  EXPECT_GT(swaps.load(), runs / 10) << "the race was run";
  EXPECT_GT(written, runs / 2) << "callers still got their applications";
}

}  // namespace
