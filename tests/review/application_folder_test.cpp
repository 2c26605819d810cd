#include "review/application_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/sysmacros.h>

#include "support/open_watch.hpp"
#include "support/scripted_run.hpp"

namespace {

void set_modified(const TempFolder& folder, const std::string& name, time_t seconds) {
  // Access and modification time get the same whole second, so files given equal seconds tie
  // exactly, with no nanoseconds to part them.
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.file(name).c_str(), times, 0), 0) << name;
}

TEST(ApplicationFolder, TheNewestComesFirstAndEqualTimesGoByName) {
  TempFolder folder;
  const std::pair<const char*, time_t> files[] = {
      {"A.APP", 1000}, {"B.APP", 3000}, {"D.APP", 2000}, {"C.APP", 2000}};
  for (const auto& [name, modified] : files) {
    folder.write(name, expected_file(short_answers(name)));
    set_modified(folder, name, modified);
  }
  auto listing = list_applications(folder.path(), false, built_in_answers());
  std::vector<std::string> order;
  for (const auto& entry : listing.entries) order.push_back(entry.name);
  EXPECT_EQ(order, (std::vector<std::string>{"B.APP", "C.APP", "D.APP", "A.APP"}));
}

// A link planted in the folder is no application of it; a path the sysop
// names is followed, link or not.
TEST(ApplicationFolder, ALinkInTheFolderIsRefusedAndOneNamedByTheSysopFollowed) {
  TempFolder folder;
  folder.write("REAL.APP", expected_file(short_answers("real")));
  ASSERT_EQ(symlink("REAL.APP", folder.file("LINK.APP").c_str()), 0);
  auto listing = list_applications(folder.path(), false, built_in_answers());
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "REAL.APP");
  ASSERT_EQ(listing.skipped.size(), 1u);
  EXPECT_EQ(listing.skipped[0].rfind("LINK.APP: ", 0), 0u) << listing.skipped[0];
  auto shown = read_application_file(folder.file("LINK.APP"), built_in_answers());
  ASSERT_TRUE(shown.entry) << shown.problem;
  EXPECT_EQ(shown.entry->name, folder.file("LINK.APP"));
  EXPECT_EQ(shown.entry->record.handle(), "real");
}

// A FIFO or a device planted among the applications is named and skipped
// by its type, never opened.
TEST(ApplicationFolder, WhatIsNoPlainFileIsSkippedWithoutBeingOpened) {
  TempFolder folder;
  folder.write("REAL.APP", expected_file(short_answers("real")));
  ASSERT_EQ(mkfifo(folder.file("PIPE.APP").c_str(), 0666), 0);
  int writer_side = open(folder.file("PIPE.APP").c_str(), O_RDWR | O_NONBLOCK);  // so that an open would not block
  bool device = geteuid() == 0 && mknod(folder.file("TTY.APP").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  OpenWatch watch(folder.path());
  auto listing = list_applications(folder.path(), false, built_in_answers());
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.skipped.size(), device ? 2u : 1u);
  for (const auto& note : listing.skipped) EXPECT_NE(note.find("not a regular file"), std::string::npos) << note;
  auto opened = watch.opened();
  EXPECT_EQ(opened.count("PIPE.APP"), 0u);
  EXPECT_EQ(opened.count("TTY.APP"), 0u);
  EXPECT_EQ(opened.count("REAL.APP"), 1u) << "the watch sees what is opened";
  close(writer_side);
}

// What the form writes is a few KiB; a file of up to 64 KiB is read, one
// byte more is no application whatever it holds.
TEST(ApplicationFolder, FilesOfUpTo64KiBAreRead) {
  TempFolder folder;
  std::string start = expected_file(short_answers());
  std::string full = start + std::string(64 * 1024 - start.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(full.size(), 65536u);
  folder.write("FULL.APP", full);
  folder.write("OVER.APP", full + "x");
  auto read = read_application_file(folder.file("FULL.APP"), built_in_answers());
  EXPECT_TRUE(read.entry) << read.problem;
  auto over = read_application_file(folder.file("OVER.APP"), built_in_answers());
  EXPECT_FALSE(over.entry);
  EXPECT_EQ(over.problem, folder.file("OVER.APP") + ": not an application (larger than 64 KiB)");
}

// NAME.APP.~N~ is a backup for N of one to six digits; any other name
// (seven digits, more than a number holds) is no file of the form's.
TEST(ApplicationFolder, OnlyBackupNumbersOfUpToSixDigitsAreBackups) {
  TempFolder folder;
  for (const char* name : {"ABC.APP", "ABC.APP.~1~", "ABC.APP.~123456~", "ABC.APP.~1234567~",
                           "ABC.APP.~99999999999~", "ABC.APP.~~", "ABC.APP.~1x~"}) {
    folder.write(name, expected_file(short_answers()));
  }
  ApplicationFolder applications(folder.path(), true, built_in_answers());
  std::vector<std::string> names;
  for (const auto& file : applications.files()) names.push_back(file.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ABC.APP", "ABC.APP.~123456~", "ABC.APP.~1~"}));
  for (const auto& file : applications.files()) {
    if (file.name == "ABC.APP") {
      EXPECT_EQ(file.backups, 2);
    } else if (file.name == "ABC.APP.~123456~") {
      EXPECT_EQ(file.backup_number, 123456);
    }
  }
}

}  // namespace
