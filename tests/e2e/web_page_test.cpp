// A caller in a web browser: the callers' page (web/) in Debian's chromium,
// driven headless by playwright-core, through the real websockify in front
// of the real program on loopback ports. The first screen against the same
// run read through libvterm, every answer typed on the browser's keyboard,
// the exact file, a window too small and back, the tab closed mid-answer.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <nlohmann/json.hpp>

#include "support/command_run.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/program_arguments.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"
#include "support/web_page_fixture.hpp"
#include "support/web_side.hpp"

namespace {

using ms = std::chrono::milliseconds;

// --web-page writes the page into its folder, made where it is not there
// yet, titled with the board's short name; a page of files that have no
// title, or no files, is said, with status 2.
TEST(WebPageFiles, ThePageIsWrittenIntoAFolderMadeForItAndAPageWithoutATitleIsSaid) {
  TempFolder folder;
  std::string page = folder.file("made/for/it");
  auto written = run_command(folder.path(), program_arguments({"--web-page", page, "--web-files", BBSAPPLY_SOURCE_DIR "/web"}));
  ASSERT_EQ(written.status, 0) << written.err;
  std::string index = TempFolder::read_file(page + "/index.html");
  EXPECT_NE(index.find("<title>VX</title>"), std::string::npos) << index.substr(0, 400);
  EXPECT_FALSE(TempFolder::read_file(page + "/bbsapply-web.js").empty());
  mkdir(folder.file("untitled").c_str(), 0700);
  folder.write("untitled/index.html", "<html><head></head><body></body></html>\n");
  auto untitled =
      run_command(folder.path(), program_arguments({"--web-page", folder.file("out"), "--web-files", folder.file("untitled")}));
  EXPECT_EQ(untitled.status, 2);
  EXPECT_EQ(untitled.err, "bbsapply: " + folder.file("out") + "/index.html: no page with a <title> here\n");
  auto none = run_command(folder.path(), program_arguments({"--web-page", folder.file("out2"), "--web-files", folder.file("none")}));
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("bbsapply: " + folder.file("none") + ": ", 0), 0u) << none.err;
}

TEST_F(WebPage, AWholeApplicationFromABrowser) {
  auto answers = short_answers();
  auto said = drive({url, "whole", nlohmann::json(answers).dump()});
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  EXPECT_EQ(find(said, "title"), "VX") << dump(said);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  auto small = find(said, "small");
  ASSERT_TRUE(small.is_array()) << dump(said);
  EXPECT_LT(small[0].get<int>(), 80) << "the page's terminal followed the window";
  auto small_text = find(said, "small_text").get<std::string>();
  EXPECT_NE(small_text.find("Make it larger; the Leave button leaves."), std::string::npos) << small_text;
  EXPECT_EQ(small_text.find("Ctrl+"), std::string::npos) << "a web caller is never asked for a key it lacks";
  EXPECT_NE(find(said, "ended").get<std::string>().find("The connection has ended"), std::string::npos);
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("]: node 1 (web page, 127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("): ABC.APP: completed, 18 answers in the file (utf8, "), std::string::npos) << *line;

  // The first screen, cell by cell, as libvterm shows the same run of the
  // program at the page's size.
  nlohmann::json first = find(said, "first");
  ASSERT_TRUE(first.is_object()) << dump(said);
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  options.client.columns = first["cols"].get<int>();
  options.client.rows = first["rows"].get<int>();
  TempFolder other;
  TelnetBoard board(other.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  int differing = 0;
  for (int row = 1; row <= options.client.rows; ++row) {
    const auto& shown = first["lines"][row - 1];
    EXPECT_EQ(shown["text"].get<std::string>(), board.screen().row_text(row)) << "row " << row;
    for (int column = 1; column <= options.client.columns; ++column) {
      auto cell = board.screen().cell(row, column);
      if (cell.glyph == " ") continue;
      if (shown["fg"][column - 1].get<int>() != cell.fg) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "cells whose colour differs between the browser and libvterm";
}

// The tab closed mid-answer: the answers so far on disk, the log's hang-up.
TEST_F(WebPage, ClosingTheTabMidAnswerKeepsTheAnswersSoFar) {
  auto said = drive({url, "close"});
  ASSERT_FALSE(find(said, "closed").is_null()) << dump(said);
  auto line = log.next(ms(10000));
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("(web page, 127.0.0.1:"), std::string::npos) << *line;
  EXPECT_NE(line->find("): ZED.APP: hang-up, 1 answer in the file"), std::string::npos) << *line;
  EXPECT_EQ(folder.read("ZED.APP"), expected_file({"zed"}));
}

}  // namespace
