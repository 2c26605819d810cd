#include "sysop/notify_command.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/open_descriptors.hpp"

#include "notify/told_record.hpp"
#include "support/open_watch.hpp"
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
  std::vector<std::string> logged;
  NotifySettings settings() {
    NotifySettings given;
    given.mailing.sysop_address = "sysop@example.org";
    given.mailing.sendmail = sendmail;
    given.folder_wait = std::chrono::milliseconds(300);
    given.mailing.log = [this](int, const std::string& text) { logged.push_back(text); };
    return given;
  }
  Said notify() {
    return saying([&] { return notify_command(folder.path(), built_in_answers(), settings()); });
  }
};

// A folder, or a record of what was told, that cannot be used: said, and
// the status is 2; nothing is mailed that could not be recorded.
TEST_F(Told, AFolderOrARecordThatCannotBeUsedIsSaidWithStatusTwo) {
  auto missing = saying([&] { return notify_command(folder.file("none"), built_in_answers(), settings()); });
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
  EXPECT_NE(said.error.find(".bbsapply-told: File exists: what is told cannot be kept, so nothing more is told"),
            std::string::npos)
      << said.error;
  EXPECT_EQ(messages(), 0) << "nothing mailed that could not be recorded";
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ("bbsapply: " + logged[0] + "\n", said.error) << "the log told as standard error is";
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

// Another --notify holding the folder is waited for a bounded time, then
// said; an application whose run holds it is passed over, keeps its place
// in the record, and is told once its run has ended.
TEST_F(Told, ALockIsWaitedForABoundedTimeAndARunUnderWayWaits) {
  application("abc");
  int held = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  auto started = std::chrono::steady_clock::now();
  auto waited = notify();
  auto took = std::chrono::steady_clock::now() - started;
  close(held);
  EXPECT_EQ(waited.status, 2);
  EXPECT_NE(waited.error.find("another --notify or --purge holds it; nothing told this time"), std::string::npos) << waited.error;
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(messages(), 0);
  EXPECT_EQ(notify().status, 0);
  EXPECT_EQ(messages(), 1);
  // A told application that a run of the local terminal now holds (the
  // same file, written again) keeps its place: it is not told again while held.
  int run = open(folder.file("ABC.APP").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(run, LOCK_EX), 0);
  application("bob");
  int bob = open(folder.file("BOB.APP").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(bob, LOCK_EX), 0);
  auto during = notify();
  EXPECT_EQ(during.status, 0);
  EXPECT_NE(during.error.find("BOB.APP: its run is under way; a later run tells it"), std::string::npos) << during.error;
  EXPECT_EQ(messages(), 1);
  close(run);
  close(bob);
  EXPECT_EQ(notify().status, 0);
  EXPECT_EQ(messages(), 2) << "ABC.APP kept its place; BOB.APP told once its run ended";
}

// What was told is skipped without opening it: the work of a run is in
// proportion to what is new. A failed message is taken back, and the next
// run tells it; a mail is logged.
TEST_F(Told, WhatWasToldIsNotOpenedAndAFailedMailIsToldNextTime) {
  for (const char* handle : {"abc", "bob"}) application(handle);
  ASSERT_EQ(notify().status, 0);
  ASSERT_EQ(messages(), 2);
  EXPECT_NE(std::find(logged.begin(), logged.end(), "ABC.APP told to sysop@example.org"), logged.end());
  application("cat");
  OpenWatch watch(folder.path());
  ASSERT_EQ(notify().status, 0);
  auto opened = watch.opened();
  EXPECT_EQ(opened.count("ABC.APP"), 0u);
  EXPECT_EQ(opened.count("BOB.APP"), 0u);
  EXPECT_EQ(opened.count("CAT.APP"), 1u);
  EXPECT_EQ(messages(), 3);
  application("dan");
  std::string working = sendmail;
  mail.write("failing", "#!/bin/sh\ncat >/dev/null\nexit 75\n");
  chmod(mail.file("failing").c_str(), 0755);
  sendmail = mail.file("failing");
  auto failed = notify();
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.error.find("DAN.APP: not told, "), std::string::npos) << failed.error;
  sendmail = working;
  EXPECT_EQ(notify().status, 0);
  EXPECT_EQ(messages(), 4) << "told at the next run";
}

// A record that is not the program's, or that holds a line it never
// writes, is said on standard error and in the log, and nothing is told.
TEST_F(Told, ACorruptRecordIsSaidAndNothingIsTold) {
  application("abc");
  folder.write(ToldRecord::file_name, "bbsapply told 2\n12 34 garbled\n");
  auto said = notify();
  EXPECT_EQ(said.status, 2);
  EXPECT_NE(said.error.find(".bbsapply-told: a line is not what this program writes"), std::string::npos)
      << said.error;
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_EQ(messages(), 0);
}

// A record is a file of the folder's owner alone, and one past its largest
// size is refused.
TEST(ToldRecordFile, IsPrivateAndBounded) {
  TempFolder folder;
  mode_t mask = umask(022);
  {
    ToldRecord record(folder.fd());
    ASSERT_TRUE(record.add({"ABC.APP", 1, 2, 3, 4}, {{1, 2, 3, 4}}));
  }
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(folder.file(ToldRecord::file_name).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::size_t most = std::size_t{16} * 1024 * 1024;
  std::string head = "bbsapply told 2\n1 2 3 4 ABC.APP\n5 6 7 8 ";
  for (std::size_t size : {most, most + 1}) {
    folder.write(ToldRecord::file_name, head + std::string(size - head.size() - 1, 'x') + "\n");
    ToldRecord record(folder.fd());
    EXPECT_EQ(record.problem().empty(), size == most) << size << ": " << record.problem();
    EXPECT_EQ(record.told({"ABC.APP", 1, 2, 3, 4}), size == most) << size;
  }
  // A line not of ours is named by its first 40 characters.
  const std::string line = "this line is not one of ours, and longer than forty characters";
  folder.write(ToldRecord::file_name, "bbsapply told 2\n" + line + "\n");
  EXPECT_EQ(ToldRecord(folder.fd()).problem(),
            ".bbsapply-told: a line is not what this program writes: " + line.substr(0, 40));
}

}  // namespace
