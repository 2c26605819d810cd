#include "file/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace {

// A file of any length up to the most is read whole, and one past it is
// refused; what is no regular file is refused, whether its type is looked
// at before the open or only after (a folder's listing found a regular
// file, and a FIFO took its place): never waited on.
TEST(WholeFile, IsReadWholeUpToItsMostAndOnlyARegularFile) {
  TempFolder folder;
  int at = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0);
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{8192},
                           std::size_t{8193}, std::size_t{20000}}) {
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; i += 7) text[i] = static_cast<char>('b' + i % 20);
    folder.write("f", text);
    for (bool listed : {false, true}) {
      WholeFile file = read_whole_file(at, "f", 20000, false, listed);
      EXPECT_EQ(file.fault, WholeFile::Fault::none) << size;
      EXPECT_EQ(file.text, text) << size;
    }
  }
  folder.write("big", std::string(20001, 'x'));
  EXPECT_EQ(read_whole_file(at, "big", 20000).fault, WholeFile::Fault::too_large);
  // A path is followed through a link unless told not to.
  ASSERT_EQ(symlink("f", folder.file("link").c_str()), 0);
  EXPECT_EQ(read_whole_file(AT_FDCWD, folder.file("link"), 20000).text, folder.read("f"));
  EXPECT_EQ(read_whole_file(at, "link", 20000, false).fault, WholeFile::Fault::cannot_open);
  ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(read_whole_file(at, "fifo", 100, false).fault, WholeFile::Fault::not_regular);
  EXPECT_EQ(read_whole_file(at, "fifo", 100, false, true).fault, WholeFile::Fault::not_regular)
      << "opened without waiting for a writer, then refused";
  close(at);
}

}  // namespace
