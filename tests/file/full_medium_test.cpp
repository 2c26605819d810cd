// A medium that fills: a file-size limit and a full file system.
#include "file/posix_file_medium.hpp"

#include <fcntl.h>
#include <dirent.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "file/file_errors.hpp"
#include "file/posix_file_medium.hpp"
#include "run/run_error.hpp"
#include "support/application_files.hpp"
#include "support/open_interposer.hpp"
#include "support/open_watch.hpp"
#include "support/temp_folder.hpp"

namespace {

TEST_F(PosixFileTest, AFileSizeLimitIsAFullDiskAtTheFirstAndAtALaterWriteOut) {
  for (rlim_t limit : {rlim_t{300}, rlim_t{700}}) {
    std::string name = "FULL" + std::to_string(limit);
    std::string result = as_child([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit size{limit, limit};
      setrlimit(RLIMIT_FSIZE, &size);
      AnswerSet answers = with_handle(name);
      return message_of([&] {
        file.open(answers);
        for (int i = 0; i < 6; ++i) file.write_answer_line("Groups: ", std::string(200, 'g'));
        file.close();
      });
    }, false);
    EXPECT_EQ(result, "Disk full") << limit;
    // What reached the medium stays: the blocks before, and the part of the failing one that fit.
    EXPECT_EQ(folder.read(name + ".APP").size(), limit) << limit;
  }
}

// A medium that fills up (a small file system of its own, in a mount
// namespace of the child's) keeps every whole line that fit, says
// "Disk full" and is closed at once, and the count of the lines on the
// medium is what the file holds.
TEST_F(PosixFileTest, AFullFileSystemKeepsWhatFitAndCountsTheLinesThatReachedIt) {
  if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
  std::string result = as_child([&] {
    std::string small = folder.file("small");
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mkdir(small.c_str(), 0700) != 0 || mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") != 0) {
      return std::string("no file system");
    }
    int small_fd = ::open(small.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    PosixFileMedium small_medium(small_fd);
    ApplicationFile small_file(small_medium);
    AnswerSet answers = with_handle("full");
    std::string message = message_of([&] {
      small_file.open(answers);
      for (int i = 0; i < 100; ++i) small_file.write_answer_line("Groups: ", std::string(198, 'g'));
      small_file.close();
    });
    std::string content = TempFolder::read_file(small + "/FULL.APP");
    return message + (small_file.is_open() ? ", still open, " : ", closed at once, ") +
           std::to_string(small_file.lines_on_medium()) + " lines counted, " +
           std::to_string(content.size() / 208) + " whole lines and " + std::to_string(content.size() % 208) +
           " bytes on the medium";
  }, false);
  EXPECT_EQ(result, "Disk full, closed at once, 39 lines counted, 39 whole lines and 80 bytes on the medium");
}

}  // namespace
