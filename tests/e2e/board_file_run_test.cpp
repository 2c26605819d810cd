// A sysop's own board, from a board file: the whole form shows it, and a
// bad file stops the program before anything is drawn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "board/board_file.hpp"
#include "support/board_look.hpp"
#include "support/command_run.hpp"
#include "support/program_arguments.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

// Runs the program with a board file that is sound, faulty, missing, or found under /etc without
// being named. The tests build on one text: this head, with a coloured first banner row, which
// branded_file() completes with eleven plain rows. The first test also reads that text in its own
// process, so that the labels and the sign-off name it expects come from the same board the
// program shows. The last one gives the child process a private /etc before the program starts.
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

// Adds rows 2 to 12, which the head leaves out. The colours follow the text character by
// character, with a space under the space: row 9 takes 777 7, and row 10, one digit longer, takes
// 777 77.
std::string branded_file() {
  std::string text = branded;
  for (int row = 2; row <= 12; ++row) {
    text += "banner." + std::to_string(row) + ".text = \"row " + std::to_string(row) + "\"\n";
    text += "banner." + std::to_string(row) + ".foreground = \"777 " + std::string(row < 10 ? 1 : 2, '7') + "\"\n";
  }
  return text;
}

TEST(BoardFileRun, AWholeFormShowsTheBrandedBoard) {
  TempFolder folder;
  folder.write("board.conf", branded_file());
  auto reading = read_board_text(branded_file());
  ASSERT_TRUE(reading.board) << reading.problem;
  // Refers into reading, which has to live as long as board is used.
  const Board& board = *reading.board;
  PtySession session(folder.path(), 25, {}, BBSAPPLY_BINARY, {"--board", "board.conf"});
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  auto& screen = session.screen();
  EXPECT_EQ(screen.row_text(1), "  ZÖRK BBS ▄▄▄");
  EXPECT_EQ(screen.row_text(12), "row 12");
  // Columns count characters, not bytes, from 1. Two spaces put the Z in column 3, under the first
  // E, which is 14.
  EXPECT_EQ(screen.cell(1, 3).fg, EmulatedTerminal::palette_index(14));
  // The background has eight dashes, then 111 in columns 9 to 11 and 000 in columns 12 to 14.
  EXPECT_EQ(screen.cell(1, 13).bg, EmulatedTerminal::palette_index(0));
  EXPECT_EQ(screen.cell(1, 10).bg, EmulatedTerminal::palette_index(1));
  auto answers = short_answers();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    session.send(answers[i] + "\r");
    // Answers outnumber questions, so question 9 is looked for after the fifteenth answer, index
    // 14. Its row is not fixed: the rows from 14 to 24 are searched on each try until the label,
    // with this board's name in it, is there.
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
  // The spaces around the name in sign_off_name_line are not part of it.
  EXPECT_EQ(sign_off_name(board), "Tester");
  EXPECT_EQ(screen.row_text(15), "Testboard 555-0199 AS A PRIVATE FILE TO THE SYSOP!  After you");
  EXPECT_EQ(screen.row_text(20), "══════════════");
  ASSERT_EQ(session.answer_final_prompt(), 0);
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
    // The last newline is left out of the search because a terminal sends it as a carriage return
    // and a line feed.
    EXPECT_NE(session.output().find(c.says.substr(0, c.says.size() - 1)), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find("\x1b["), std::string::npos) << "nothing drawn: " << c.says;
  }
}

// In the child: a mount namespace of its own in which /etc holds `board`
// as /etc/bbsapply/board.conf: an overlay on the machine's /etc, its upper
// layer on a tmpfs of its own, so nothing of the machine changes.
std::function<void()> etc_holding(const std::string& folder, const std::string& board) {
  // Both strings are captured by value, so the function can run after the caller's temporaries are
  // gone.
  return [folder, board] {
    std::string layers = folder + "/layers";
    // The order matters: the namespace comes first, then its mounts are made private, so that none
    // of the later ones spreads back to the machine. The upper and work folders share one tmpfs,
    // as an overlay needs them on the same file system. The layers folder may be left from an
    // earlier run in the same test folder, hence EEXIST is accepted.
    bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                (mkdir(layers.c_str(), 0700) == 0 || errno == EEXIST) && mount("tmpfs", layers.c_str(), "tmpfs", 0, "mode=700") == 0 &&
                mkdir((layers + "/upper").c_str(), 0755) == 0 && mkdir((layers + "/work").c_str(), 0700) == 0 &&
                mkdir((layers + "/upper/bbsapply").c_str(), 0755) == 0;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // overlay is mounted.
    if (made) std::ofstream(layers + "/upper/bbsapply/board.conf") << board;
    std::string options = "lowerdir=/etc,upperdir=" + layers + "/upper,workdir=" + layers + "/work";
    // _exit ends the child without running the exit handlers it inherited. The tests look for 125
    // to tell a failed mount from a wrong board.
    if (!made || mount("overlay", "/etc", "overlay", 0, options.c_str()) != 0) _exit(125);
  };
}

// Installed, the program shows the sysop's board file without being told
// where it is; a run given --board shows that one instead.
TEST(BoardFileRun, WithoutBoardTheMachinesBoardFileIsShown) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  auto run = run_command_naming_no_board(folder.path(), {"--plain"}, etc_holding(folder.path(), branded_file()));
  ASSERT_NE(run.status, 125) << "no overlay on /etc could be made";
  // The first line of the output; all of it if there is no line end.
  auto title = [](const std::string& out) { return out.substr(0, out.find("\r\n")); };
  EXPECT_EQ(title(run.out), "Application to join Z\xC3\xB6rk") << run.out << run.err;
  // The same /etc is in place again, so only --board can account for the other title.
  auto named = run_command_naming_no_board(folder.path(), {"--plain", "--board", test_board_file},
                                           etc_holding(folder.path(), branded_file()));
  ASSERT_NE(named.status, 125) << "no overlay on /etc could be made";
  EXPECT_EQ(title(named.out), "Application to join " + built_in_board().short_name) << named.out << named.err;
}

}  // namespace
