// The earlier applications of a handle, kept as numbered backups.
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

// Door mode keeps every earlier application: the new one takes the name
// only once the old content is safe under the lowest free number.
TEST_F(PosixFileTest, ABackupTakesTheLowestFreeNumberAndNeverReplacesAnOlderOne) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> before;  // besides KEEP.APP itself
    std::map<std::string, std::string> after;
  };
  const Case cases[] = {
      {"the first backup", {}, {{"KEEP.APP.~1~", "second caller"}}},
      {"a third caller",
       {{"KEEP.APP.~1~", "first caller"}},
       {{"KEEP.APP.~1~", "first caller"}, {"KEEP.APP.~2~", "second caller"}}},
      {"a gap left by the sysop",
       {{"KEEP.APP.~2~", "first caller"}},
       {{"KEEP.APP.~1~", "second caller"}, {"KEEP.APP.~2~", "first caller"}}},
  };
  for (const auto& c : cases) {
    TempFolder door_folder;
    door_folder.write("KEEP.APP", "second caller");
    for (const auto& [name, content] : c.before) door_folder.write(name, content);
    PosixFileMedium door_medium(door_folder.fd(), true);
    apply_with_handle(door_medium, "keep");
    EXPECT_EQ(door_folder.read("KEEP.APP"), "Handle: keep\r\n") << c.name;
    for (const auto& [name, content] : c.after) EXPECT_EQ(door_folder.read(name), content) << c.name << ": " << name;
    EXPECT_FALSE(door_folder.exists("KEEP.APP.~" + std::to_string(c.after.size() + 1) + "~")) << c.name;
  }
}

// An application holds a caller's real name and phone number: nobody but
// its owner and the owner's group may read it, whatever the umask, and a
// backup is as private as the file it keeps, and keeps its date.
TEST_F(PosixFileTest, ApplicationsAreReadableByTheirOwnerAndGroupOnlyAndABackupKeepsModeAndDate) {
  struct Case {
    mode_t umask;
    mode_t mode;
  } const cases[] = {{0, 0640}, {022, 0640}, {077, 0600}};
  for (const auto& c : cases) {
    TempFolder door_folder;
    mode_t before = umask(c.umask);
    PosixFileMedium door_medium(door_folder.fd(), true);
    apply_with_handle(door_medium, "bob");
    umask(before);
    struct stat status {};
    ASSERT_EQ(stat(door_folder.file("BOB.APP").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode) << "umask " << c.umask;
  }
  // The earlier file's mode, as the sysop left it or as an older version
  // made it (0644 is made no more open than a file made now).
  const std::pair<mode_t, mode_t> modes[] = {{0600, 0600}, {0640, 0640}, {0644, 0640}, {0604, 0600}};
  for (const auto& [earlier, kept] : modes) {
    TempFolder door_folder;
    door_folder.write("BOB.APP", "the first caller's answers");
    chmod(door_folder.file("BOB.APP").c_str(), earlier);
    // Read long after it was written: the backup keeps when it was written.
    timespec written[2] = {{1750000000, 0}, {1700000000, 0}};
    utimensat(door_folder.fd(), "BOB.APP", written, 0);
    PosixFileMedium door_medium(door_folder.fd(), true);
    apply_with_handle(door_medium, "bob");
    struct stat backup {};
    ASSERT_EQ(stat(door_folder.file("BOB.APP.~1~").c_str(), &backup), 0);
    EXPECT_EQ(backup.st_mode & 0777, kept) << "mode " << earlier;
    EXPECT_EQ(backup.st_mtime, 1700000000);
    EXPECT_EQ(door_folder.read("BOB.APP.~1~"), "the first caller's answers");
    EXPECT_EQ(door_folder.read("BOB.APP"), "Handle: bob\r\n");
    // The new application is private whatever the earlier file's mode was.
    struct stat now {};
    ASSERT_EQ(stat(door_folder.file("BOB.APP").c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 0007, 0u) << "mode " << earlier;
  }
  // At a local terminal the earlier file is replaced in place: made private too.
  TempFolder local;
  local.write("BOB.APP", "the first caller's answers");
  chmod(local.file("BOB.APP").c_str(), 0604);
  PosixFileMedium local_medium(local.fd(), false);
  apply_with_handle(local_medium, "bob");
  struct stat replaced {};
  ASSERT_EQ(stat(local.file("BOB.APP").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 0007, 0u) << "a 0604 file made private when the answers replace it";
}

// With every backup number taken, the oldest backup (by when its
// application was written) is removed for the new one, and the log is told
// so: no handle is ever locked out, however many callers took it.
TEST_F(PosixFileTest, WithEveryBackupNumberTakenTheOldestBackupMakesRoom) {
  TempFolder door_folder;
  door_folder.write("FULL.APP", "the latest");
  for (int n = 1; n <= PosixFileMedium::most_backups; ++n) {
    std::string name = "FULL.APP.~" + std::to_string(n) + "~";
    door_folder.write(name, "backup " + std::to_string(n));
    // Number 40 is the oldest; the others were written after it, in turn.
    timespec written[2] = {{1700000000 + (n == 40 ? 0 : n + 100), 0}, {1700000000 + (n == 40 ? 0 : n + 100), 0}};
    utimensat(door_folder.fd(), name.c_str(), written, 0);
  }
  PosixFileMedium door_medium(door_folder.fd(), true);
  EXPECT_EQ(apply_with_handle(door_medium, "full"), "FULL.APP.~40~ removed, the oldest of 99 backups");
  EXPECT_EQ(door_folder.read("FULL.APP"), "Handle: full\r\n");
  EXPECT_EQ(door_folder.read("FULL.APP.~40~"), "the latest");
  EXPECT_EQ(door_folder.read("FULL.APP.~41~"), "backup 41");
  EXPECT_FALSE(door_folder.exists("FULL.APP.~100~"));
}

// A huge earlier file (planted, sparse) is kept without going through
// memory: under an address-space limit far below its size, the backup is
// made and the new application written.
TEST_F(PosixFileTest, AHugeEarlierFileIsKeptWithoutReadingItIntoMemory) {
  constexpr off_t huge = off_t{2} << 30;
  int fd = ::open(folder.file("BIG.APP").c_str(), O_WRONLY | O_CREAT, 0640);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "start", 5, 0), 5);
  ASSERT_EQ(pwrite(fd, "end", 3, huge - 3), 3);
  close(fd);
  PosixFileMedium door_medium(folder.fd(), true);
  ApplicationFile door_file(door_medium);
  std::string result = as_child([&] {
#ifndef __SANITIZE_ADDRESS__
    // The sanitizers reserve far more address space than this at their start.
    rlimit address_space{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &address_space);
#endif
    AnswerSet answers = with_handle("big");
    return message_of([&] {
      door_file.open(answers);
      door_file.write_answer_line("Handle: ", "big");
      door_file.close();
    });
  }, false);
  EXPECT_EQ(result, "no error");
  EXPECT_EQ(folder.read("BIG.APP"), "Handle: big\r\n");
  struct stat backup {};
  ASSERT_EQ(stat(folder.file("BIG.APP.~1~").c_str(), &backup), 0);
  EXPECT_EQ(backup.st_size, huge);
  char ends[8] = {};
  int kept = ::open(folder.file("BIG.APP.~1~").c_str(), O_RDONLY);
  ASSERT_EQ(pread(kept, ends, 5, 0), 5);
  ASSERT_EQ(pread(kept, ends + 5, 3, huge - 3), 3);
  close(kept);
  EXPECT_EQ(std::string(ends, 8), "startend");
  unlink(folder.file("BIG.APP.~1~").c_str());
}

// The earlier application is kept by moving it aside, never by copying
// it: under a file-size limit far below its size it is kept whole, and the
// new one is written.
TEST_F(PosixFileTest, TheEarlierApplicationIsKeptWholeUnderAFileSizeLimit) {
  const std::string old_application(700, 'o');
  folder.write("FULL.APP", old_application);
  PosixFileMedium door_medium(folder.fd(), true);
  ApplicationFile door_file(door_medium);
  std::string result = as_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit size{300, 300};
    setrlimit(RLIMIT_FSIZE, &size);
    AnswerSet answers = with_handle("full");
    return message_of([&] {
      door_file.open(answers);
      door_file.write_answer_line("Handle: ", "full");
      door_file.close();
    });
  }, false);
  EXPECT_EQ(result, "no error");
  EXPECT_EQ(folder.read("FULL.APP.~1~"), old_application);
  EXPECT_EQ(folder.read("FULL.APP"), "Handle: full\r\n");
}

// Each end of the backup numbers: with 98 backups there, the 99th is made;
// with 99, the oldest makes room.
TEST_F(PosixFileTest, TheNinetyNinthBackupIsTheLastNumber) {
  TempFolder door_folder;
  door_folder.write("EDGE.APP", "the latest");
  for (int n = 1; n <= 98; ++n) door_folder.write("EDGE.APP.~" + std::to_string(n) + "~", "backup");
  timespec oldest[2] = {{1600000000, 0}, {1600000000, 0}};
  utimensat(door_folder.fd(), "EDGE.APP.~7~", oldest, 0);
  PosixFileMedium door_medium(door_folder.fd(), true);
  EXPECT_EQ(apply_with_handle(door_medium, "edge"), "");
  EXPECT_EQ(door_folder.read("EDGE.APP.~99~"), "the latest");
  EXPECT_EQ(apply_with_handle(door_medium, "edge"), "EDGE.APP.~7~ removed, the oldest of 99 backups");
  EXPECT_EQ(door_folder.read("EDGE.APP.~7~"), "Handle: edge\r\n");
  EXPECT_EQ(door_folder.read("EDGE.APP"), "Handle: edge\r\n");
  EXPECT_FALSE(door_folder.exists("EDGE.APP.~100~"));
}

// The oldest backup is told apart to the nanosecond, whichever number it has.
TEST_F(PosixFileTest, TheOldestBackupIsFoundToTheNanosecond) {
  for (int oldest : {1, 57, 99}) {
    SCOPED_TRACE(oldest);
    TempFolder door_folder;
    door_folder.write("NANO.APP", "the latest");
    for (int n = 1; n <= PosixFileMedium::most_backups; ++n) {
      std::string name = "NANO.APP.~" + std::to_string(n) + "~";
      door_folder.write(name, "backup " + std::to_string(n));
      long nanoseconds = n == oldest ? 100 : 500 + n;
      timespec written[2] = {{1700000000, nanoseconds}, {1700000000, nanoseconds}};
      utimensat(door_folder.fd(), name.c_str(), written, 0);
    }
    PosixFileMedium door_medium(door_folder.fd(), true);
    EXPECT_EQ(apply_with_handle(door_medium, "nano"),
              "NANO.APP.~" + std::to_string(oldest) + "~ removed, the oldest of 99 backups");
    EXPECT_EQ(door_folder.read("NANO.APP.~" + std::to_string(oldest) + "~"), "the latest");
  }
}

}  // namespace
