#include "file/application_file.hpp"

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
#include "support/open_interposer.hpp"
#include "support/open_watch.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_folder.hpp"

namespace {

// A medium that keeps the file in memory and records every write-out.
struct RecordingMedium : FileMedium {
  std::string content;
  std::vector<std::size_t> write_outs;
  std::size_t room = std::string::npos;  // bytes the medium can still take
  bool opened = false, closed = false, synced = false;

  void open(const std::string&) override { opened = true; }
  void cut() override { content.clear(); }
  std::size_t write(std::string_view bytes) override {
    write_outs.push_back(bytes.size());
    std::size_t n = std::min(bytes.size(), room);
    content += bytes.substr(0, n);
    if (room != std::string::npos) room -= n;
    return n;
  }
  void sync() override { synced = true; }
  void close() override { closed = true; }
  void close_quietly() override { closed = true; }
};

std::string message_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.message();
  }
  return "no error";
}

// The descriptors this process has open now.
std::set<int> open_descriptors() {
  std::set<int> fds;
  DIR* listing = opendir("/proc/self/fd");
  for (dirent* entry; listing && (entry = readdir(listing));) {
    if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
  }
  if (listing) {
    fds.erase(dirfd(listing));
    closedir(listing);
  }
  return fds;
}

AnswerSet with_handle(const std::string& handle) {
  AnswerSet answers;
  answers.answers = {handle};
  return answers;
}

// A whole application of the handle alone through `medium`: what the file
// says of where it went (for the log).
std::string apply_with_handle(FileMedium& medium, const std::string& handle) {
  ApplicationFile file(medium);
  AnswerSet answers = with_handle(handle);
  file.open(answers);
  file.write_answer_line("Handle: ", handle);
  file.close();
  return file.note();
}

TEST(ApplicationFile, AnApplicationOfUpTo209AnswerBytesReachesTheMediumOnlyAtClosing) {
  RecordingMedium medium;
  medium.content = "old content that is longer than anything written here ..............";
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("abc");
  file.open(answers);
  EXPECT_EQ(answers.file_stem, "abc");
  std::size_t answer_bytes = 0;
  for (std::size_t i = 0; i < built_in_file_labels().size(); ++i) {
    std::string answer(i == 0 ? 3 : 11, 'a');  // 3 + 17 * 11 = 190 bytes
    answer_bytes += answer.size();
    file.write_answer_line(built_in_file_labels()[i], answer);
  }
  ASSERT_LE(answer_bytes, 209u);
  EXPECT_TRUE(medium.write_outs.empty());
  EXPECT_EQ(medium.content.substr(0, 3), "old");  // untouched until the first write-out
  file.close();
  EXPECT_EQ(medium.write_outs, std::vector<std::size_t>{303 + answer_bytes});
  EXPECT_EQ(medium.content.size(), 303 + answer_bytes);  // replaced, not appended
  EXPECT_EQ(medium.content.substr(0, 13), "Handle: aaa\r\n");
  EXPECT_TRUE(medium.synced);
  EXPECT_TRUE(medium.closed);
}

TEST(ApplicationFile, The513thByteWritesOutTheFirst512) {
  RecordingMedium medium;
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("h");
  file.open(answers);
  file.write_answer_line("Handle: ", std::string(255, 'x'));  // 8 + 255 + 2 = 265
  file.write_answer_line("Groups: ", std::string(237, 'y'));  // 265 + 247 = 512
  EXPECT_TRUE(medium.write_outs.empty());
  file.write_answer_line("Console Copier: ", "");
  EXPECT_EQ(medium.write_outs, std::vector<std::size_t>{512});
  file.close();
  EXPECT_EQ(medium.write_outs, (std::vector<std::size_t>{512, 18}));
  EXPECT_EQ(medium.content.size(), 530u);
  EXPECT_EQ(medium.content.substr(512), "Console Copier: \r\n");
}

TEST(ApplicationFile, ClosingRightAfterOpeningLeavesAnExistingFileEmpty) {
  RecordingMedium medium;
  medium.content = "an earlier application";
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("abc");
  file.open(answers);
  file.close();
  EXPECT_EQ(medium.content, "");
  file.close();  // closing twice does nothing
}

TEST(ApplicationFile, AFullMediumKeepsWhatFitAndClosesAtOnce) {
  RecordingMedium medium;
  medium.room = 100;
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("abc");
  file.open(answers);
  file.write_answer_line("Handle: ", std::string(255, 'x'));
  EXPECT_EQ(message_of([&] { file.write_answer_line("Groups: ", std::string(255, 'y')); }),
            "Disk full");
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(medium.closed);
  EXPECT_EQ(medium.content.size(), 100u);
  EXPECT_NO_THROW(file.close());  // already closed: nothing happens
}

// The name the closing screen shows: the stem's own in CP437, unless the
// medium put the application under a name of its own beside another's.
TEST(ApplicationFile, TheShownNameIsTheStemsOwnOrTheOneTheMediumGaveIt) {
  struct NamedMedium : RecordingMedium {
    std::string given;
    std::string name() const override { return given; }
  };
  for (const char* given : {"", "\xc3\xbc" "BER.APP", "\xc3\xbc" "BER~1.APP"}) {
    SCOPED_TRACE(given);
    NamedMedium medium;
    medium.given = given;
    ApplicationFile file(medium);
    EXPECT_EQ(file.shown_name(), "") << "no name before the handle";
    AnswerSet answers = with_handle("\x81" "ber");
    file.open(answers);
    EXPECT_EQ(file.shown_name(), std::string(given).find('~') == std::string::npos ? "\x81" "BER.APP" : "\x81" "BER~1.APP");
  }
}

TEST(ApplicationFile, TheNameIsCheckedAfterTheStemIsSet) {
  RecordingMedium medium;
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("a.bc");
  EXPECT_EQ(message_of([&] { file.open(answers); }), "Bad file name");
  EXPECT_EQ(answers.file_stem, "a.bc");
  EXPECT_FALSE(medium.opened);
  EXPECT_FALSE(file.is_open());
}

// Real files in a real folder.
struct PosixFileTest : ::testing::Test {
  TempFolder folder;
  PosixFileMedium medium{folder.fd()};
  ApplicationFile file{medium};

  std::string open(const std::string& handle) {
    AnswerSet answers = with_handle(handle);
    return message_of([&] { file.open(answers); });
  }

  // Runs `body` in a child process as an unprivileged user (CI runs as
  // root, which no permission stops); returns what it printed.
  std::string as_child(const std::function<std::string()>& body, bool drop_privileges) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (drop_privileges && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      std::string result = body();
      [[maybe_unused]] auto n = ::write(fds[1], result.data(), result.size());
      _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
  }
};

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

}  // namespace

namespace {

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

TEST(FileErrors, EachErrorGivesTheMessageOfTheFailureTable) {
  struct Case {
    int error_number;
    FileOperation operation;
    const char* message;
  };
  const Case cases[] = {
      {ENOENT, FileOperation::open, "Path not found"},
      {EACCES, FileOperation::open, "Path/File access error"},
      {EWOULDBLOCK, FileOperation::open, "Permission denied"},
      {EMFILE, FileOperation::open, "Too many files"},
      {ENOSPC, FileOperation::open, "Too many files"},
      {ENOSPC, FileOperation::write, "Disk full"},
      {EIO, FileOperation::open, "Device I/O error"},
      {EIO, FileOperation::close, "Device I/O error"},
      // A write-out that fails in a way the table does not list.
      {EIO, FileOperation::write, "Path/File access error"},
      {EUCLEAN, FileOperation::write, "Path/File access error"},
      {EUCLEAN, FileOperation::open, "Device I/O error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_error_message(c.error_number, c.operation), c.message) << c.error_number;
  }
}

}  // namespace
