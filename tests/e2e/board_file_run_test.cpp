// A sysop's own board, from a board file: the whole form shows it, and a
// bad file stops the program before anything is drawn.
#include <gtest/gtest.h>

#include "board/board_file.hpp"
#include "support/board_look.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"

namespace {

using ms = std::chrono::milliseconds;

// Each character of a colour line colours the column above it. Row 1 has E (14) under the Z in
// column 3, and its background has eight dashes, then 1 in columns 9 to 11 and 0 in columns 12 to
// 14; the cell checks below rely on these positions.
const std::string branded = R"(# a branded board
short_name = Zörk
name = Testboard
dial_number = 555-0199
sign_off_bar = "══════════════"
sign_off_name_line = "   Tester    "
banner.1.text = "  ZÖRK BBS ▄▄▄"
banner.1.foreground = "  EEEE 999 444"
banner.1.background = "--------111000"
)";

std::string branded_file() {
  std::string text = branded;
  for (int row = 2; row <= 12; ++row) {
    text += "banner." + std::to_string(row) + ".text = \"row " + std::to_string(row) + "\"\n";
    // Keeps the colours as long as the text: "row 2" goes with "777 7" and "row 12" with "777 77".
    text += "banner." + std::to_string(row) + ".foreground = \"777 " + std::string(row < 10 ? 1 : 2, '7') + "\"\n";
  }
  return text;
}

TEST(BoardFileRun, AWholeFormShowsTheBrandedBoard) {
  TempFolder folder;
  folder.write("board.conf", branded_file());
  // The same text is parsed here as well, so the expected label and sign-off name come from the
  // branded board and not from the built-in one.
  auto reading = parse_board_file(branded_file());
  ASSERT_TRUE(reading.board) << reading.problem;
  const Board& board = *reading.board;
  PtySession session(folder.path(), 25, {}, BBSAPPLY_BINARY, {"--board", "board.conf"});
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  auto& screen = session.screen();
  EXPECT_EQ(screen.row_text(1), "  ZÖRK BBS ▄▄▄");
  EXPECT_EQ(screen.row_text(12), "row 12");
  EXPECT_EQ(screen.cell(1, 3).fg, EmulatedTerminal::palette_index(14));
  EXPECT_EQ(screen.cell(1, 13).bg, EmulatedTerminal::palette_index(0));
  EXPECT_EQ(screen.cell(1, 10).bg, EmulatedTerminal::palette_index(1));
  auto answers = short_answers();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    session.send(answers[i] + "\r");
    // The fifteenth answer, counting from 0, brings up question 9. It has to be looked for now,
    // before the sign-off text takes these rows, and its row is not fixed, so the whole area is
    // searched.
    if (i == 14) {
      ASSERT_TRUE(session.wait_until([&] {
        for (int row = 14; row <= 24; ++row) {
          if (screen.row_text(row) == utf8_of(label_9(board))) return true;
        }
        return false;
      })) << "question 9 names the branded board";
    }
  }
  ASSERT_TRUE(session.wait_for_text(21, sign_off_name(board)));
  EXPECT_EQ(sign_off_name(board), "Tester");
  EXPECT_EQ(screen.row_text(15), "Testboard 555-0199 AS A PRIVATE FILE TO THE SYSOP!  After you");
  EXPECT_EQ(screen.row_text(20), "══════════════");
  ASSERT_EQ(session.answer_final_prompt(), 0);
  // The board is not passed here: branding must leave the saved answers unchanged.
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
}

TEST(BoardFileRun, ABadBoardFileIsStatus2WithItsLineAndColumnAndNothingDrawn) {
  TempFolder folder;
  std::string bad = branded_file();
  bad.replace(bad.find("EEEE 999"), 8, "EEEE 9G9");
  folder.write("board.conf", bad);
  folder.write("good.conf", branded_file());
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } const cases[] = {
      {{"--check-board", "good.conf"}, 0, "good.conf: the board is sound\n"},
      {{"--check-board", "board.conf"}, 2, "bbsapply: board.conf:8:32: banner row 1: a foreground is not 0-9 or A-F\n"},
      {{"--board", "board.conf"}, 2, "bbsapply: board.conf:8:32: banner row 1: a foreground is not 0-9 or A-F\n"},
      {{"--board", "missing.conf"}, 2, "bbsapply: missing.conf: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    PtySession session(folder.path(), 25, {}, BBSAPPLY_BINARY, c.arguments);
    EXPECT_EQ(session.wait_exit(), c.status) << c.says;
    // The last newline is left out of the search because a terminal turns LF into CR LF.
    EXPECT_NE(session.output().find(c.says.substr(0, c.says.size() - 1)), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find("\x1b["), std::string::npos) << "nothing drawn: " << c.says;
  }
}

}  // namespace
