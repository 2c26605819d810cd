#include "sysop/notify_command.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "notify/told_record.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_folder.hpp"

namespace {

// What a call wrote on standard error, and its status.
struct Said {
  int status;
  std::string error;
};
template <class Call>
Said saying(Call&& call) {
  TempFolder scratch;
  int saved = dup(2);
  int file = open(scratch.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  dup2(file, 2);
  close(file);
  int status = call();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  return {status, scratch.read("stderr")};
}

int open_descriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* each = readdir(dir)) count += each->d_name[0] != '.';
  closedir(dir);
  return count;
}

// A folder of applications and a sendmail that keeps each message it is given.
struct Told : ::testing::Test {
  TempFolder folder, mail;
  std::string sendmail = mail.file("sendmail");
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    mail.write("sendmail", "#!/bin/sh\nn=$(ls " + mail.path() + " | wc -l)\ncat >" + mail.path() + "/message.$n\n");
    chmod(sendmail.c_str(), 0755);
  }
  void application(const std::string& handle) {
    auto answers = short_answers(handle);
    std::string name = handle;
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    folder.write(name + ".APP", expected_file(answers));
  }
  int messages() const {
    int count = 0;
    DIR* dir = opendir(mail.path().c_str());
    while (dirent* each = readdir(dir)) count += std::string(each->d_name).rfind("message.", 0) == 0;
    closedir(dir);
    return count;
  }
  Said notify() {
    return saying([&] { return notify_command(folder.path(), "sysop@example.org", sendmail, built_in_file_labels()); });
  }
};

// A folder, or a record of what was told, that cannot be used: said, and
// the status is 2; nothing is mailed that could not be recorded.
TEST_F(Told, AFolderOrARecordThatCannotBeUsedIsSaidWithStatusTwo) {
  auto missing = saying([&] {
    return notify_command(folder.file("none"), "sysop@example.org", sendmail, built_in_file_labels());
  });
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.error, "bbsapply: " + folder.file("none") + ": No such file or directory\n");
  application("abc");
  folder.write(ToldRecord::file_name, "not ours\n");
  auto foreign = notify();
  EXPECT_EQ(foreign.status, 2);
  EXPECT_NE(foreign.error.find(".bbsapply-told: not a record of this program"), std::string::npos) << foreign.error;
  EXPECT_EQ(messages(), 0);
}

// The record cannot be saved (its new file's name is taken by a folder):
// said, status 2, and the next run finds the application untold.
TEST_F(Told, ARecordThatCannotBeSavedIsAFailure) {
  application("abc");
  ASSERT_EQ(mkdir(folder.file(std::string(ToldRecord::file_name) + ".new").c_str(), 0700), 0);
  auto said = notify();
  EXPECT_EQ(said.status, 2);
  EXPECT_NE(said.error.find(".bbsapply-told: "), std::string::npos) << said.error;
  EXPECT_NE(said.error.find("not kept"), std::string::npos) << said.error;
}

// Each application is let go as it is looked at: no descriptor is left
// open, no lock held, however many the folder has; each is told once.
TEST_F(Told, EveryApplicationIsLetGoAsItGoes) {
  for (const char* handle : {"abc", "bob", "cat", "dan", "eve"}) application(handle);
  int before = open_descriptors();
  auto said = notify();
  EXPECT_EQ(said.status, 0) << said.error;
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(messages(), 5);
  for (const char* name : {"ABC.APP", "BOB.APP", "CAT.APP", "DAN.APP", "EVE.APP"}) {
    int fd = open(folder.file(name).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << name << " is still locked";
    close(fd);
  }
  EXPECT_EQ(notify().status, 0);
  EXPECT_EQ(messages(), 5) << "nothing told twice";
}

// A record is a file of the folder's owner alone, and one past its largest
// size is refused.
TEST(ToldRecordFile, IsPrivateAndBounded) {
  TempFolder folder;
  mode_t mask = umask(022);
  {
    ToldRecord record(folder.fd());
    ASSERT_TRUE(record.add({"ABC.APP", 1, 2, 3, 4}, {{"ABC.APP", 1, 2, 3, 4}}));
  }
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(folder.file(ToldRecord::file_name).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::size_t most = std::size_t{16} * 1024 * 1024;
  std::string head = "bbsapply told 1\n1 2 3 4 ABC.APP\n";
  for (std::size_t size : {most, most + 1}) {
    folder.write(ToldRecord::file_name, head + std::string(size - head.size() - 1, 'x') + "\n");
    ToldRecord record(folder.fd());
    EXPECT_EQ(record.problem().empty(), size == most) << size << ": " << record.problem();
    EXPECT_EQ(record.told({"ABC.APP", 1, 2, 3, 4}), size == most) << size;
  }
}

}  // namespace
