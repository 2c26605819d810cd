// The build's check of the built-in board: src/board/board.conf is read by
// the same rules as a sysop's board file, and a fault stops the build.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "support/temp_folder.hpp"

namespace {

struct Checked {
  int status;
  std::string said;  // standard error
};

Checked embed(const std::string& board_file, const std::string& output) {
  std::string command = std::string(BBSAPPLY_EMBED_BOARD) + " " + board_file + " " + output + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// A sysop who brands the built-in board edits the one file; a mistake in it
// stops the build with the file, the line and the column, and nothing is
// written for the build to use.
TEST(BoardBuild, TheBuiltInBoardFileIsCheckedAndAFaultStopsTheBuildByLineAndColumn) {
  TempFolder folder;
  std::string shipped = TempFolder::read_file(BBSAPPLY_SOURCE_DIR "/src/board/board.conf");
  ASSERT_FALSE(shipped.empty());
  folder.write("board.conf", shipped);
  Checked sound = embed(folder.file("board.conf"), folder.file("bytes.cpp"));
  EXPECT_EQ(sound.status, 0) << sound.said;
  EXPECT_NE(folder.read("bytes.cpp").find("built_in_board_bytes"), std::string::npos);

  // The name made longer, the number left as it was.
  std::istringstream lines(shipped);
  std::string broken, line;
  int name_line = 0, number_line = 0;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.rfind("name = ", 0) == 0) {
      line = "name = The Longest Board Name There Is";
      name_line = number;
    }
    if (line.rfind("dial_number = ", 0) == 0) number_line = number;
    broken += line + "\n";
  }
  ASSERT_GT(name_line, 0);
  ASSERT_GT(number_line, 0);
  folder.write("broken.conf", broken);
  Checked fault = embed(folder.file("broken.conf"), folder.file("broken.cpp"));
  EXPECT_EQ(fault.status, 1);
  std::string expected = folder.file("broken.conf") + ":" + std::to_string(number_line) + ":";
  EXPECT_EQ(fault.said.rfind(expected, 0), 0u) << fault.said;
  std::string rule = "this name (line " + std::to_string(name_line) + ", 31 characters) leaves room for";
  EXPECT_NE(fault.said.find(rule), std::string::npos) << fault.said;
  EXPECT_FALSE(folder.exists("broken.cpp"));
}

}  // namespace
