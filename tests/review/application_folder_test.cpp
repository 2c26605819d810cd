/*
 * Checks how a folder's applications are listed and how one named file is read, against real files
 * in a temporary folder. Each test puts files on disk with their contents, times or types, then
 * calls list_applications and looks at what landed in entries and what in skipped. Contents come
 * from expected_file, so they read as applications.
 */
#include "review/application_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
  // C and D tie at 2000 and D is written first, so C before D in the result can't come from the
  // order of creation.
  const std::pair<const char*, time_t> files[] = {
      {"A.APP", 1000}, {"B.APP", 3000}, {"D.APP", 2000}, {"C.APP", 2000}};
  for (const auto& [name, modified] : files) {
    folder.write(name, expected_file(short_answers(name)));
    // Set after the write, which would itself move the time to now.
    set_modified(folder, name, modified);
  }
  auto listing = list_applications(folder.path(), false);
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
  auto listing = list_applications(folder.path(), false);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "REAL.APP");
  ASSERT_EQ(listing.skipped.size(), 1u);
  EXPECT_EQ(listing.skipped[0].rfind("LINK.APP: ", 0), 0u) << listing.skipped[0];
  // The same link the listing has just skipped is read when its path is given, and the entry keeps
  // the link's path as its name, not the target's.
  auto shown = read_application_file(folder.file("LINK.APP"));
  ASSERT_TRUE(shown.entry) << shown.problem;
  EXPECT_EQ(shown.entry->name, folder.file("LINK.APP"));
  EXPECT_EQ(shown.entry->record[AnswerSlot::handle], "real");
}

// A FIFO or a device planted among the applications is named and skipped
// by its type, never opened.
TEST(ApplicationFolder, WhatIsNoPlainFileIsSkippedWithoutBeingOpened) {
  TempFolder folder;
  folder.write("REAL.APP", expected_file(short_answers("real")));
  ASSERT_EQ(mkfifo(folder.file("PIPE.APP").c_str(), 0666), 0);
  int writer_side = open(folder.file("PIPE.APP").c_str(), O_RDWR | O_NONBLOCK);  // so that an open would not block
  // Making a device node needs root; for other users only the pipe is planted and one skipped note
  // is expected.
  bool device = geteuid() == 0 && mknod(folder.file("TTY.APP").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  // Started after the test's own open of the pipe, which would otherwise be counted.
  OpenWatch watch(folder.path());
  auto listing = list_applications(folder.path(), false);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.skipped.size(), device ? 2u : 1u);
  for (const auto& note : listing.skipped) EXPECT_NE(note.find("not a regular file"), std::string::npos) << note;
  auto opened = watch.opened();
  EXPECT_EQ(opened.count("PIPE.APP"), 0u);
  EXPECT_EQ(opened.count("TTY.APP"), 0u);
  EXPECT_EQ(opened.count("REAL.APP"), 1u) << "the watch sees what is opened";
  close(writer_side);
}

}  // namespace
