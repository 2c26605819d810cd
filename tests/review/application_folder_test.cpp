#include "review/application_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scripted_run.hpp"

namespace {

void set_modified(const TempFolder& folder, const std::string& name, time_t seconds) {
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
  auto shown = read_application_file(folder.file("LINK.APP"));
  ASSERT_TRUE(shown.entry) << shown.problem;
  EXPECT_EQ(shown.entry->name, folder.file("LINK.APP"));
  EXPECT_EQ(shown.entry->record[AnswerSlot::handle], "real");
}

}  // namespace
