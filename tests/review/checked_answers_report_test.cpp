// Files of a board whose answers the form checks, read back: a group the
// form did not ask is said to be so and counts for nothing, a required
// answer left empty keeps a file incomplete, each answer's kind is in the
// JSON; the table shows the board's chosen columns in the terminal's width.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "review/application_report.hpp"
#include "review/list_writer.hpp"

namespace {

FileLabels checked_board() {
  FileLabels board{"Handle: ", "E-mail: ", "Calls By: ", "Speed: ", "Agrees: "};
  board[1].kind = "email";
  board[1].required = true;
  board[2].kind = "choice";
  board[3].kind = "number";
  board[3].asked_if = AskedAnswer::Condition{"Calls By", true, "Modem"};
  board[4].kind = "yes_no";
  return board;
}

ApplicationEntry entry_of(const std::string& name, const std::string& text) {
  ApplicationEntry entry;
  entry.name = name;
  entry.record = *read_application(text, checked_board()).record;
  return entry;
}

TEST(CheckedAnswersReport, AGroupNotAskedIsSaidSoAndARequiredAnswerMustHoldAValue) {
  auto telnet = entry_of("ZED.APP", "Handle: zed\r\nE-mail: zed@example.org\r\nCalls By: Telnet\r\nAgrees: Yes\r\n");
  EXPECT_TRUE(telnet.record.complete);
  EXPECT_EQ(telnet.record.asked, 4u);
  EXPECT_EQ(telnet.record.answers_present(), 4);
  EXPECT_EQ(show_text(telnet, true),
            "Handle: zed\nE-mail: zed@example.org\nCalls By: Telnet\nAgrees: Yes\nSpeed: (not asked)\n");
  auto json = nlohmann::json::parse(show_json(telnet));
  EXPECT_EQ(json["skipped"], nlohmann::json::array({"Speed"}));
  EXPECT_EQ(json["kinds"]["E-mail"], "email");
  EXPECT_EQ(json["kinds"]["Agrees"], "yes_no");
  EXPECT_EQ(json["answers_asked"], 4);

  auto modem = entry_of("AMY.APP", "Handle: amy\r\nE-mail: amy@example.org\r\nCalls By: Modem\r\nSpeed: 2400\r\nAgrees: No\r\n");
  EXPECT_TRUE(modem.record.complete);
  EXPECT_EQ(modem.record.asked, 5u);
  EXPECT_TRUE(modem.record.skipped.empty());

  auto blank = entry_of("BOB.APP", "Handle: bob\r\nE-mail: \r\nCalls By: \r\nAgrees: \r\n");
  EXPECT_FALSE(blank.record.complete) << "the required e-mail is empty";
  auto cut = entry_of("CAL.APP", "Handle: cal\r\nE-mail: cal@example.org\r\nCalls By: Modem\r\n");
  EXPECT_FALSE(cut.record.complete) << "the modem's speed was asked, and is not there";
  EXPECT_EQ(cut.record.asked, 5u);
}

// The board's own columns beside the handle, sharing the terminal's width.
TEST(CheckedAnswersReport, TheTableShowsTheBoardsColumnsInTheTerminalsWidth) {
  auto entry = entry_of("ZED.APP", "Handle: zed\r\nE-mail: zed@a-rather-long-domain.example.org\r\nCalls By: Telnet\r\n"
                                   "Agrees: Yes\r\n");
  for (std::size_t width : {80u, 81u, 83u, 140u}) {
    SCOPED_TRACE(width);
    ListWriter writer(false, 7, checked_board(), true, ListLayout{{"Agrees", "E-mail"}, width});
    std::istringstream table(writer.entry(entry) + writer.end());
    std::string header, row;
    std::getline(table, header);
    std::getline(table, row);
    for (const std::string& line : {header, row}) {
      std::size_t columns = 0;
      for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(columns, width) << line;
    }
    EXPECT_LT(header.find("Agrees"), header.find("E-mail")) << header;
    EXPECT_EQ(header.find("Calls By"), std::string::npos);
    bool whole = row.find("zed@a-rather-long-domain.example.org") != std::string::npos;
    EXPECT_EQ(whole, width == 140u) << row;
    std::size_t header_columns = 0;
    for (char c : header) header_columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (width < 140u) {
      // All but the last: "Bak" heads a column of four ("~99~").
      EXPECT_EQ(header_columns, width - 1) << "the columns take the whole width: " << header;
    }
  }
}

}  // namespace
