// What another copy or user does to the folder while a run holds its
// application (a backup number taken, the earlier file gone or swapped,
// the name taken before the first write-out), the file's mode from the
// open on, and the descriptors a run leaves: none.
#include "file/posix_file_medium.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/application_files.hpp"
#include "support/open_interposer.hpp"
#include "support/temp_folder.hpp"

namespace {

mode_t private_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return PosixFileMedium::created_mode & ~mask;
}

mode_t mode_of(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// From the open on, before anything is written, the application is
// private; a write brings it back to that whatever changed it meanwhile.
TEST_F(PosixFileTest, TheModeIsPrivateFromTheOpenAndAgainAtEveryWrite) {
  folder.write("MODE.APP", "an earlier application");
  chmod(folder.file("MODE.APP").c_str(), 0664);
  ASSERT_EQ(open("mode"), "no error");
  EXPECT_EQ(mode_of(folder.file("MODE.APP")), private_mode()) << "written in place, private at the open";
  file.close();

  TempFolder door_folder;
  PosixFileMedium door_medium(door_folder.fd(), true);
  door_medium.open("NEW.APP");
  EXPECT_EQ(mode_of(door_folder.file("NEW.APP")), private_mode());
  door_medium.cut();
  door_medium.write("a");
  chmod(door_folder.file("NEW.APP").c_str(), 0666);
  door_medium.write("b");
  EXPECT_EQ(mode_of(door_folder.file("NEW.APP")), private_mode());
  door_medium.close();
  EXPECT_EQ(door_folder.read("NEW.APP"), "ab");
}

// At a local terminal a run that ends before its first answer leaves the
// earlier file empty, as the form's open did on a PC.
TEST_F(PosixFileTest, ARunThatEndsAtOnceLeavesTheEarlierFileEmptyAtALocalTerminal) {
  folder.write("ONCE.APP", "zzzzzzzz");
  ASSERT_EQ(open("once"), "no error");
  file.close();
  EXPECT_EQ(folder.read("ONCE.APP"), "");
}

// What the log is told is of that application alone: a medium that
// served a planted name says nothing of it for the next caller.
TEST_F(PosixFileTest, TheLogHearsOfEachApplicationsOwnNameOnly) {
  folder.write("elsewhere", "not an application");
  ASSERT_EQ(link(folder.file("elsewhere").c_str(), folder.file("HARD.APP").c_str()), 0);
  PosixFileMedium door_medium(folder.fd(), true);
  EXPECT_NE(apply_with_handle(door_medium, "hard"), "");
  EXPECT_EQ(apply_with_handle(door_medium, "other"), "");
  EXPECT_EQ(door_medium.name(), "OTHER.APP");
}

TEST_F(PosixFileTest, ABackupNumberTakenMeanwhileIsPassedBy) {
  PosixFileMedium door_medium(folder.fd(), true);
  folder.write("RACE.APP", "the earlier");
  before_next_rename_of("RACE.APP.~1~", [&] { folder.write("RACE.APP.~1~", "another copy's backup"); });
  EXPECT_EQ(apply_with_handle(door_medium, "race"), "");
  EXPECT_EQ(folder.read("RACE.APP.~1~"), "another copy's backup");
  EXPECT_EQ(folder.read("RACE.APP.~2~"), "the earlier");
  EXPECT_EQ(folder.read("RACE.APP"), "Handle: race\r\n");
}

TEST_F(PosixFileTest, AnEarlierFileGoneMeanwhileLeavesNothingToKeep) {
  PosixFileMedium door_medium(folder.fd(), true);
  folder.write("GONE.APP", "the earlier");
  before_next_rename_of("GONE.APP", [&] { unlink(folder.file("GONE.APP").c_str()); });
  EXPECT_EQ(apply_with_handle(door_medium, "gone"), "");
  EXPECT_EQ(folder.read("GONE.APP"), "Handle: gone\r\n");
  EXPECT_FALSE(folder.exists("GONE.APP.~1~"));
}

TEST_F(PosixFileTest, AnEarlierFileSwappedBeforeItMovesAsideIsSaid) {
  PosixFileMedium door_medium(folder.fd(), true);
  folder.write("SWAP.APP", "the earlier");
  before_next_rename_of("SWAP.APP", [&] {
    folder.write("other", "swapped in");
    rename(folder.file("other").c_str(), folder.file("SWAP.APP").c_str());
  });
  EXPECT_EQ(apply_with_handle(door_medium, "swap"),
            "SWAP.APP was swapped before it moved aside: SWAP.APP.~1~ is not the earlier application");
  EXPECT_EQ(folder.read("SWAP.APP.~1~"), "swapped in");
  EXPECT_EQ(folder.read("SWAP.APP"), "Handle: swap\r\n");
}

// The name taken between the open and the first write-out (another
// caller's file made there): the application takes one of its own beside it.
TEST_F(PosixFileTest, ANameTakenBeforeTheFirstWriteOutGivesTheApplicationOneBesideIt) {
  PosixFileMedium door_medium(folder.fd(), true);
  folder.write("TAKEN.APP", "the earlier");
  before_next_link_to("TAKEN.APP", [&] { folder.write("TAKEN.APP", "made meanwhile"); });
  EXPECT_EQ(apply_with_handle(door_medium, "taken"), "TAKEN.APP was taken meanwhile: the application is TAKEN~1.APP");
  EXPECT_EQ(folder.read("TAKEN.APP"), "made meanwhile");
  EXPECT_EQ(folder.read("TAKEN.APP.~1~"), "the earlier");
  EXPECT_EQ(folder.read("TAKEN~1.APP"), "Handle: taken\r\n");
  EXPECT_EQ(door_medium.name(), "TAKEN~1.APP");
}

// Every name beside it taken meanwhile too, up to the last: the
// application takes the 99th; past it the write fails.
TEST_F(PosixFileTest, TheNinetyNinthNameBesideIsTheLastTaken) {
  for (int most : {98, 99}) {
    TempFolder beside;
    PosixFileMedium door_medium(beside.fd(), true);
    beside.write("FULL.APP", "the earlier");
    before_next_link_to("FULL.APP", [&] {
      beside.write("FULL.APP", "made meanwhile");
      for (int n = 1; n <= most; ++n) beside.write("FULL~" + std::to_string(n) + ".APP", "another's");
    });
    if (most == 98) {
      EXPECT_EQ(apply_with_handle(door_medium, "full"), "FULL.APP was taken meanwhile: the application is FULL~99.APP");
      EXPECT_EQ(beside.read("FULL~99.APP"), "Handle: full\r\n");
    } else {
      EXPECT_ANY_THROW(apply_with_handle(door_medium, "full")) << "no name is left";
      EXPECT_FALSE(beside.exists("FULL~100.APP"));
    }
  }
}

// Another user's file nobody else may read, in a folder all may write:
// planted, as a run of an unprivileged user finds it.
TEST_F(PosixFileTest, AnotherUsersUnreadableFileIsPlantedAndOneOfOursIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
  chmod(folder.path().c_str(), 01777);
  folder.write("SECRET.APP", "root's own");
  chmod(folder.file("SECRET.APP").c_str(), 0600);
  folder.write("MINE.APP", "nobody's own, unreadable");
  ASSERT_EQ(chown(folder.file("MINE.APP").c_str(), 65534, 65534), 0);
  chmod(folder.file("MINE.APP").c_str(), 0);
  std::string said = as_child([&] {
    PosixFileMedium door_medium(folder.fd(), true);
    std::string planted = message_of([&] { apply_with_handle(door_medium, "secret"); });
    std::string mine = message_of([&] { apply_with_handle(door_medium, "mine"); });
    return planted + ", " + mine;
  }, true);
  EXPECT_EQ(said, "no error, Path/File access error");
  EXPECT_EQ(folder.read("SECRET.APP"), "root's own");
  EXPECT_EQ(folder.read("SECRET~1.APP"), "Handle: secret\r\n");
  EXPECT_FALSE(folder.exists("MINE~1.APP"));
}

// Whatever a run finds and however it ends, it leaves no descriptor open.
TEST_F(PosixFileTest, NoDescriptorOutlivesItsApplication) {
  TempFolder door_folder;
  door_folder.write("KEPT.APP", "earlier");
  door_folder.write("elsewhere", "x");
  ASSERT_EQ(link(door_folder.file("elsewhere").c_str(), door_folder.file("LINKED.APP").c_str()), 0);
  door_folder.write("RO.APP", "read-only");
  chmod(door_folder.file("RO.APP").c_str(), 0444);
  folder.write("LOCAL.APP", "earlier");
  std::set<int> before = open_descriptors();
  for (bool keep_backups : {true, false}) {
    for (const char* handle : {"new", "kept", "linked", "ro", "bad/name"}) {
      PosixFileMedium medium_of_run(door_folder.fd(), keep_backups);
      message_of([&] { apply_with_handle(medium_of_run, handle); });
    }
  }
  int other = ::open(door_folder.file("KEPT.APP").c_str(), O_RDONLY);
  flock(other, LOCK_EX);
  {
    PosixFileMedium locked_out(door_folder.fd(), true);
    EXPECT_EQ(message_of([&] { apply_with_handle(locked_out, "kept"); }), "Permission denied");
  }
  close(other);
  EXPECT_EQ(apply_with_handle(medium, "local"), "");
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
