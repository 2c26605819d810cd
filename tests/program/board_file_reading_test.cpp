#include "program/board_file_reading.hpp"

#include <gtest/gtest.h>

#include "support/program_arguments.hpp"
#include "support/temp_folder.hpp"

namespace {

// A NUL byte is no part of any text a sysop writes: a file that holds one
// anywhere (an editor's binary file, a file cut short) is refused whole,
// naming the file.
TEST(BoardFileReading, ANulByteAnywhereRefusesTheFile) {
  TempFolder folder;
  std::string sound = TempFolder::read_file(test_board_file);
  ASSERT_TRUE(read_board_file(test_board_file).board);
  for (std::size_t at : {std::size_t{0}, sound.size() / 2, sound.size()}) {
    std::string text = sound;
    text.insert(at, 1, '\0');
    folder.write("nul.conf", text);
    auto reading = read_board_file(folder.file("nul.conf"));
    EXPECT_FALSE(reading.board) << "a NUL at " << at;
    EXPECT_EQ(reading.problem, folder.file("nul.conf") + ": holds a NUL byte: not a board file") << at;
  }
}

}  // namespace
