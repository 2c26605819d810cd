// A caller's handle never costs the call: on a real socket, handles no DOS
// file name can hold apply under names made safe, two that come to one
// name keep each other as backups, and the sysop's list shows each handle
// as it was typed.
#include <gtest/gtest.h>

#include "support/command_run.hpp"
#include "support/program_arguments.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"

namespace {

using ms = std::chrono::milliseconds;

void apply_as(const std::string& folder, const std::string& handle) {
  TelnetBoard board(folder);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send(handle + "\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:")) << handle;
  board.hang_up();
  ASSERT_TRUE(board.wait_exit(ms(2000)).has_value());
}

TEST(AnyHandle, HandlesNoFileNameHoldsApplyUnderSafeNamesAndAreListedAsTyped) {
  TempFolder folder;
  apply_as(folder.path(), "dr.who");
  apply_as(folder.path(), "dr:who");
  apply_as(folder.path(), "[FLT]joe");
  EXPECT_EQ(folder.read("DR_WHO.APP"), expected_file({"dr:who"}));
  EXPECT_EQ(folder.read("DR_WHO.APP.~1~"), expected_file({"dr.who"})) << "the first, kept as the second's backup";
  EXPECT_EQ(folder.read("_FLT_JOE.APP"), expected_file({"[FLT]joe"}));
  auto listed = run_command(folder.path(), program_arguments({"--list", folder.path(), "--all", "--json"}));
  EXPECT_NE(listed.out.find("\"Handle\": \"[FLT]joe\""), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\"Handle\": \"dr.who\""), std::string::npos) << listed.out;
}

// An empty handle is asked again, in words; the caller is not hung up on.
TEST(AnyHandle, AnEmptyHandleIsAskedAgain) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("\r");
  ASSERT_TRUE(board.wait_for_text(15, "A handle is needed: type the name you go by, then Enter.")) << screen_text(board.screen());
  ASSERT_TRUE(board.wait_for_text(16, "Enter Your Handle:"));
  board.send("zed\r");
  ASSERT_TRUE(board.wait_for_text(18, "Group Affiliations:")) << screen_text(board.screen());
  board.hang_up();
  ASSERT_TRUE(board.wait_exit(ms(2000)).has_value());
  EXPECT_EQ(folder.read("ZED.APP"), expected_file({"zed"}));
}

}  // namespace
