// Real files in a real folder: the name an application takes, and what
// is refused, whatever stands under it.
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

TEST_F(PosixFileTest, AMissingFileIsCreatedAndAnExistingLongerOneReplaced) {
  folder.write("ABC.APP", std::string(2000, 'z'));
  EXPECT_EQ(open("abc"), "no error");
  EXPECT_EQ(folder.read("ABC.APP").size(), 2000u);  // kept until the first write-out
  file.write_answer_line("Handle: ", "abc");
  file.close();
  EXPECT_EQ(folder.read("ABC.APP"), "Handle: abc\r\n");

  ApplicationFile second{medium};
  AnswerSet answers = with_handle("\x81" "ber");
  second.open(answers);
  second.close();
  EXPECT_TRUE(folder.exists("\xc3\xbc" "BER.APP"));
}

TEST_F(PosixFileTest, WhatCannotBeOpenedGivesTheTableMessageAndNeverBlocks) {
  mkdir(folder.file("DIR.APP").c_str(), 0755);
  mkfifo(folder.file("FIFO.APP").c_str(), 0666);
  symlink("/etc/passwd", folder.file("LINK.APP").c_str());
  EXPECT_EQ(open("dir"), "Path/File access error");
  EXPECT_EQ(open("fifo"), "Path/File access error");
  EXPECT_EQ(open("link"), "Path/File access error");
  EXPECT_EQ(open("d:x"), "Device unavailable");
}

// A hard link to a file elsewhere (writing it would change that file), and
// a file of another user in a folder others may write: planted. Each is
// left exactly as it is; the application goes to a new file of this run's
// under a name of its own beside it (an application's name), and the log
// is told so.
TEST_F(PosixFileTest, APlantedFileIsLeftAloneAndTheApplicationGoesBesideIt) {
  folder.write("elsewhere", "not an application");
  ASSERT_EQ(link(folder.file("elsewhere").c_str(), folder.file("HARD.APP").c_str()), 0);
  folder.write("HARD.APP.~1~", "an earlier backup");
  {
    PosixFileMedium planted_medium(folder.fd(), false);
    EXPECT_EQ(apply_with_handle(planted_medium, "hard"),
              "HARD.APP is not this program's file (another user's, or linked elsewhere): left alone, the "
              "application is HARD~1.APP");
  }
  EXPECT_EQ(folder.read("elsewhere"), "not an application");
  EXPECT_EQ(folder.read("HARD.APP.~1~"), "an earlier backup");
  EXPECT_EQ(folder.read("HARD~1.APP"), "Handle: hard\r\n");
  struct stat made {};
  ASSERT_EQ(stat(folder.file("HARD~1.APP").c_str(), &made), 0);
  EXPECT_EQ(made.st_nlink, 1u);
  EXPECT_EQ(made.st_mode & 0077, 0040 & (made.st_mode & 0077)) << "private: 0640 at most";

  if (geteuid() != 0) return;  // another user's file needs root to make
  chmod(folder.path().c_str(), 01777);
  folder.write("PLANT.APP", "the planter's");
  ASSERT_EQ(chown(folder.file("PLANT.APP").c_str(), 65534, 65534), 0);
  chmod(folder.file("PLANT.APP").c_str(), 0666);
  for (int caller = 1; caller <= 2; ++caller) {
    PosixFileMedium door_medium(folder.fd(), true);
    apply_with_handle(door_medium, "plant");
  }
  struct stat planted {};
  ASSERT_EQ(stat(folder.file("PLANT.APP").c_str(), &planted), 0);
  EXPECT_EQ(folder.read("PLANT.APP"), "the planter's");
  EXPECT_EQ(planted.st_uid, 65534u);
  EXPECT_EQ(planted.st_mode & 0777, 0666u);
  // The second caller of the handle: the first's application, beside the
  // planted file, kept as that name's backup.
  EXPECT_EQ(folder.read("PLANT~1.APP"), "Handle: plant\r\n");
  EXPECT_EQ(folder.read("PLANT~1.APP.~1~"), "Handle: plant\r\n");
  EXPECT_FALSE(folder.exists("PLANT~2.APP"));
}

TEST_F(PosixFileTest, AReadOnlyFileIsNeverReplacedEvenByRoot) {
  folder.write("RO.APP", "keep");
  chmod(folder.file("RO.APP").c_str(), 0444);
  EXPECT_EQ(open("ro"), "Path/File access error");  // whoever runs the tests
  EXPECT_EQ(folder.read("RO.APP"), "keep");
}

TEST_F(PosixFileTest, CopiesRacingToCreateTheSameNameLeaveOneWinnerAndPermissionDenied) {
  // Sixteen children start together; each holds the file until all have tried.
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 16; ++i) {
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      close(done[1]);
      char byte;
      [[maybe_unused]] auto n = ::read(go[0], &byte, 1);
      std::string message = open("race");
      [[maybe_unused]] auto w = ::write(result[1], message.data(), message.size());
      close(result[1]);
      [[maybe_unused]] auto m = ::read(done[0], &byte, 1);
      _exit(0);
    }
    close(result[1]);
    children.push_back(pid);
    children.push_back(result[0]);
  }
  close(go[1]);  // everyone starts
  std::map<std::string, int> messages;
  for (std::size_t i = 0; i < children.size(); i += 2) {
    std::string message;
    char buffer[128];
    ssize_t n;
    while (message.empty() && (n = ::read(children[i + 1], buffer, sizeof buffer)) > 0) message.append(buffer, n);
    ++messages[message];
    close(children[i + 1]);
  }
  close(done[1]);
  for (std::size_t i = 0; i < children.size(); i += 2) waitpid(children[i], nullptr, 0);
  close(go[0]);
  close(done[0]);
  EXPECT_EQ(messages["no error"], 1);
  EXPECT_EQ(messages["Permission denied"], 15);
}

TEST_F(PosixFileTest, AReadOnlyFileAndAnUnwritableFolderAsAnUnprivilegedUser) {
  folder.write("RO.APP", "keep");
  chmod(folder.file("RO.APP").c_str(), 0444);
  TempFolder locked;
  chmod(locked.path().c_str(), 0555);
  std::string read_only = as_child([&] { return open("ro"); }, true);
  std::string no_entry = as_child([&] {
    PosixFileMedium in_locked(locked.fd());
    ApplicationFile locked_file(in_locked);
    AnswerSet answers = with_handle("new");
    return message_of([&] { locked_file.open(answers); });
  }, true);
  EXPECT_EQ(read_only, "Path/File access error");
  EXPECT_EQ(no_entry, "Path/File access error");
  EXPECT_EQ(folder.read("RO.APP"), "keep");
}

TEST_F(PosixFileTest, AFileLockedByAnotherCopyIsPermissionDenied) {
  folder.write("SAME.APP", "first copy's");
  int other = ::open(folder.file("SAME.APP").c_str(), O_WRONLY);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::string result = as_child([&] { return open("same"); }, false);
  close(other);
  EXPECT_EQ(result, "Permission denied");
  EXPECT_EQ(folder.read("SAME.APP"), "first copy's");
}

// Opening some devices has effects: what is no plain file is refused by
// its type, before anything opens it.
TEST_F(PosixFileTest, WhatIsNoPlainFileIsRefusedWithoutBeingOpened) {
  ASSERT_EQ(mkfifo(folder.file("PIPE.APP").c_str(), 0666), 0);
  // A reader, so that opening the FIFO for writing would succeed.
  int reader = ::open(folder.file("PIPE.APP").c_str(), O_RDONLY | O_NONBLOCK);
  bool device = geteuid() == 0 && mknod(folder.file("DEV.APP").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  OpenWatch watch(folder.path());
  EXPECT_EQ(open("pipe"), "Path/File access error");
  if (device) {
    EXPECT_EQ(open("dev"), "Path/File access error");
  }
  auto opened = watch.opened();
  EXPECT_EQ(opened.count("PIPE.APP"), 0u);
  EXPECT_EQ(opened.count("DEV.APP"), 0u);
  close(reader);
}

// A symbolic link put in the file's place between the look at the name and
// its open is never followed: the file it points to, outside the folder,
// is never written.
TEST_F(PosixFileTest, ALinkSwappedInJustBeforeTheOpenIsRefused) {
  TempFolder outside;
  outside.write("secret", "not the program's");
  folder.write("SWAP.APP", "an earlier application");
  before_next_open_of("SWAP.APP", [&] {
    std::string link = folder.file("swap.link");
    if (symlink(outside.file("secret").c_str(), link.c_str()) != 0 ||
        rename(link.c_str(), folder.file("SWAP.APP").c_str()) != 0) {
      ADD_FAILURE() << "the link could not be swapped in";
    }
  });
  EXPECT_EQ(open("swap"), "Path/File access error");
  EXPECT_EQ(outside.read("secret"), "not the program's");
}

// A close that fails (NFS reports a failed write-back there) is reported
// as the failure it is, not taken as done.
TEST_F(PosixFileTest, AFailingCloseIsReported) {
  std::set<int> before = open_descriptors();
  medium.open("CLOSE.APP");
  std::set<int> after = open_descriptors();
  for (int fd : before) after.erase(fd);
  ASSERT_EQ(after.size(), 1u);
  ::close(*after.begin());  // the descriptor gone behind the medium's back: its close fails
  EXPECT_EQ(message_of([&] { medium.close(); }), "Path/File access error");
}

}  // namespace
