#include "board/built_in_board.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <vector>
#include <sstream>

#include "support/board_file_text.hpp"

namespace {

// What editors write: CR LF line ends and a byte-order mark at the start
// (Windows), blanks left after a value.
TEST(BoardFile, CrLfLineEndsAByteOrderMarkAndBlanksAfterAnUnquotedValueAreNotPartOfIt) {
  std::string crlf;
  // Each LF becomes two characters and the rest is copied as it is, so the text differs from the
  // sound file in its line ends alone.
  for (char c : small_board()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto reading = read_board_text(crlf);
  ASSERT_TRUE(reading.board) << reading.problem;
  EXPECT_EQ(reading.board->name, "Testboard");
  // Blanks inside the quotes belong to the value and stay; the CR behind the closing quote does
  // not.
  EXPECT_EQ(reading.board->sign_off_name_line, "   Tester    ");
  // The last row shows that the CR is dropped down to the end of the file, not just on its first
  // lines.
  EXPECT_EQ(reading.board->art_text.back(), "B2");
  reading = read_board_text("\xEF\xBB\xBF" + crlf);
  ASSERT_TRUE(reading.board) << reading.problem;
  EXPECT_EQ(reading.board->short_name, "ZQ");
  reading = read_board_text("\xEF\xBB\xBF" + with_line(small_board(), 2, "short_name = ABCDEFGHIJKLMNOPQRSTU"));
  // The key and the equals sign with its blanks take 13 columns, so the value starts at 14 and its
  // 21st character, the first one too many, is at 34.
  EXPECT_EQ(reading.problem, "2:34: short_name is too long: 21 characters (1 to 20 characters)") << "the mark takes no column";
  // Tabs count as blanks here: the name ends in two blanks, a tab and one more blank, and all four
  // go. Text inside quotes would keep them.
  reading = read_board_text(with_line(with_line(small_board(), 3, "name = Testboard  \t "), 4,
                                       "dial_number = 555-0199   "));
  ASSERT_TRUE(reading.board) << reading.problem;
  EXPECT_EQ(reading.board->name, "Testboard");
  EXPECT_EQ(reading.board->dial_number, "555-0199");
  // No blank is needed around the equals sign.
  reading = read_board_text(with_line(with_line(small_board(), 3, "name=Testboard"), 4, "dial_number =555-0199"));
  // The two lines differ on purpose: one has no blank on either side of the equals sign, the other
  // has one before it alone.
  ASSERT_TRUE(reading.board) << reading.problem;
  EXPECT_EQ(reading.board->name, "Testboard");
  EXPECT_EQ(reading.board->dial_number, "555-0199");
}

TEST(BoardFile, ASoundFileGivesItsBoardInCp437) {
  auto reading = read_board_text(with_line(small_board("Zül"), 7, "banner.1.text = \"▀B\""));
  ASSERT_TRUE(reading.board) << reading.problem;
  // In code page 437 ü is the single byte 81h. The l may follow the escape directly because it is
  // no hex digit.
  EXPECT_EQ(reading.board->short_name, "Z\x81l");
  EXPECT_EQ(reading.board->sign_off_name_line, "   Tester    ");
  // The row is held in two forms: art_text keeps the UTF-8 of the file, while the runs in banner
  // hold code page 437, where ▀ is DFh. A change to one must not convert the other.
  EXPECT_EQ(reading.board->art_text[0], "▀B");
  // banner[0] is read unchecked below, so an empty banner has to end the test here.
  ASSERT_FALSE(reading.board->banner.empty());
  EXPECT_EQ(reading.board->banner[0].runs.at(0).text, "\xdf");
  EXPECT_EQ(reading.board->banner[0].runs.at(0).color, 15);
}

TEST(BoardFile, EachFaultNamesItsLineAndColumn) {
  // One sound text serves all the cases: with_line() returns a changed copy, so no case sees
  // another's fault.
  const std::string sound = small_board();
  // The text is a complete file, not just the changed keys, because many of these faults lie in
  // the lines small_board() already has.
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  // A value that is too long is named at its first character past the limit, one that is too short
  // just behind its end: the bar of 13 starts at column 16 and is named at 29. Something the file
  // lacks altogether is named at 31:1, the line after the last. For name and number, 37 less the
  // blank and a name of 27 leaves 9; the number starts at column 15, so its tenth character is at
  // 24.
  const Case cases[] = {
      {"a short name too long", with_line(sound, 2, "short_name = ABCDEFGHIJKLMNOPQRSTU"),
       "2:34: short_name is too long: 21 characters (1 to 20 characters)"},
      {"a glyph CP437 lacks", with_line(sound, 3, "name = Test€board"), "3:12: name holds € (U+20AC): code page 437 has no such character; EUR would do"},
      {"a curly quote, a straight one would do", with_line(sound, 3, "name = Zed’s"),
       "3:11: name holds ’ (U+2019): code page 437 has no such character; a straight ' would do"},
      {"a blank in the number", with_line(sound, 4, "dial_number = 555 0199"),
       "4:18: dial_number holds a blank, which it may not"},
      {"a sign-off bar of 13", with_line(sound, 5, "sign_off_bar = ============="),
       "5:29: sign_off_bar must be exactly 14 characters, and has 13"},
      {"an unknown key", with_line(sound, 3, "  board_name = X"), "3:3: unknown key 'board_name'"},
      {"a doubled key", with_line(sound, 3, "short_name = QQ"), "3:1: short_name is given twice (first on line 2)"},
      {"no equals sign", with_line(sound, 4, "dial_number 555"), "4:1: a line is not key = value"},
      {"an unclosed quote", with_line(sound, 6, "sign_off_name_line = \"   Tester"),
       "6:22: a quoted value does not end with a quote"},
      {"a value that is a lone quote", with_line(sound, 6, "sign_off_name_line = \""),
       "6:22: a quoted value does not end with a quote"},
      {"a missing key", with_line(sound, 4, "# no number"), "31:1: the file ends without dial_number"},
      {"a missing banner row", with_line(with_line(sound, 29, "#"), 30, "#"), "31:1: the file ends without banner.12.text"},
      {"a foreground that is no digit", with_line(sound, 8, "banner.1.foreground = \"FG\""),
       "8:25: banner row 1: a foreground is not 0-9 or A-F"},
      {"a mask shorter than its row", with_line(sound, 8, "banner.1.foreground = \"F\""),
       "8:25: banner row 1: the foreground mask is shorter than the row"},
      {"a background past 7", sound + "banner.3.background = \"-8\"\n", "31:25: banner row 3: a background is not 0-7 or -"},
      {"a row past 80 columns", with_line(sound, 7, "banner.1.text = \"" + std::string(81, 'x') + "\""),
       "7:98: banner row 1: the row is wider than 80 columns"},
      {"ends_line neither yes nor no", sound + "banner.2.ends_line = maybe\n", "31:22: banner.2.ends_line is yes or no"},
      // The name and the number share a row: the rule is said in words, at
      // the number, naming the name's line, whichever of the two was edited.
      {"a longer name beside the number", with_line(with_line(sound, 3, "name = " + std::string(27, 'N')), 4,
                                                     "dial_number = 555-0199-1234"),
       "4:24: dial_number: the name, a blank and the number together take at most 37 characters; this name "
       "(line 3, 27 characters) leaves room for 9 characters, and the number has 13"},
      {"the longest name beside a long number", with_line(with_line(sound, 3, "name = " + std::string(35, 'N')), 4,
                                                           "dial_number = 555-0199-123456"),
       "4:16: dial_number: the name, a blank and the number together take at most 37 characters; this name "
       "(line 3, 35 characters) leaves room for 1 character, and the number has 15"},
      {"name, blank and number one past the most", with_line(with_line(sound, 3, "name = " + std::string(28, 'N')), 4,
                                                              "dial_number = 555-01999"),
       "4:23: dial_number: the name, a blank and the number together take at most 37 characters; this name "
       "(line 3, 28 characters) leaves room for 8 characters, and the number has 9"},
      {"a name that leaves no room at all", with_line(sound, 3, "name = " + std::string(36, 'N')),
       "3:43: name is too long: 36 characters (1 to 35 characters)"},
      {"a value that is not UTF-8", with_line(sound, 3, "name = Test\xff"), "3:12: name is not valid UTF-8"},
      {"an empty value", with_line(sound, 2, "short_name ="), "2:13: short_name is empty (1 to 20 characters)"},
      {"an indented key", with_line(sound, 3, "\t  board = X"), "3:4: unknown key 'board'"},
      // Of two faults, the one on the earlier line is said, whichever the
      // reader meets first.
      {"two unknown keys", with_line(with_line(sound, 3, "board = X"), 6, "colour = Y"), "3:1: unknown key 'board'"},
      {"two unknown keys, the later one first in the alphabet",
       with_line(with_line(sound, 3, "zeta = X"), 6, "alpha = Y"), "3:1: unknown key 'zeta'"},
      {"an unknown key above a bad line", with_line(with_line(sound, 3, "zeta = X"), 6, "sign_off_name_line"),
       "3:1: unknown key 'zeta'"},
      {"an indented doubled key above an unknown key", with_line(sound, 3, "   short_name = QQ") + "alpha = Y\n",
       "3:4: short_name is given twice (first on line 2)"},
      {"a bad line, then a bad text", with_line(with_line(sound, 2, "short_name"), 5, "sign_off_bar = x"),
       "2:1: a line is not key = value"},
  };
  for (const auto& c : cases) {
    auto reading = read_board_text(c.text);
    // Both are checked: a message beside a board would mean that a faulty file was taken all the
    // same.
    EXPECT_FALSE(reading.board) << c.name;
    EXPECT_EQ(reading.problem, c.problem) << c.name;
  }
}

// What is no key = value line: a comment, however far it is indented, and
// a line of blanks; and the name and the number at exactly the most the
// closing message's row takes.
TEST(BoardFile, IndentedCommentsBlankLinesAndTheLongestNameAndNumberAreSound) {
  // 28 characters of name, one blank and the 8 of 555-0199 make exactly 37. One more digit is
  // refused in the cases above.
  std::string text = with_line(with_line(small_board(), 3, "name = " + std::string(28, 'N')), 4,
                               "dial_number = 555-0199");
  // The equals sign is there so that a reader that looks for it before the # would take this line
  // for a key.
  text = with_line(text, 1, "   # an indented comment = not a key");
  // Two more lines go in front: a comment behind a tab, and a line of blanks and a tab that has to
  // count as empty.
  text = "\t# a tab before it\n \t \n" + text;
  auto reading = read_board_text(text);
  ASSERT_TRUE(reading.board) << reading.problem;
  // Adding the sizes proves that the case really sits on the limit, should the name or the number
  // above be changed.
  EXPECT_EQ(reading.board->name.size() + 1 + reading.board->dial_number.size(), 37u);
}

// A blank in the art shows only its background, but its run still sets the
// colour in force: it joins the run before it on the same background, else
// the next coloured cell's, and light grey (7) when no coloured cell
// follows on the row.
TEST(BoardFile, ABlankCellTakesTheColourOfAColouredNeighbour) {
  auto runs_of = [](const std::string& text, const std::string& foreground, const std::string& background) {
    std::string board = with_line(small_board(), 7, "banner.1.text = \"" + text + "\"");
    board = with_line(board, 8, "banner.1.foreground = \"" + foreground + "\"");
    board += "banner.1.background = \"" + background + "\"\n";
    auto reading = read_board_text(board);
    // Plain tuples of text, colour and background are easy to write out and compare. A background
    // of -1 marks a run that sets none.
    std::vector<std::tuple<std::string, int, int>> runs;
    if (!reading.board) {
      // ASSERT cannot be used in a lambda that returns a value, as it leaves with a bare return.
      // The failure is added by hand, and the empty result then fails the comparison as well.
      ADD_FAILURE() << reading.problem;
      return runs;
    }
    // Row 1's runs.
    for (const ColorRun& run : reading.board->banner.front().runs)
      runs.emplace_back(run.text, run.color, run.background.value_or(-1));
    return runs;
  };
  using Runs = std::vector<std::tuple<std::string, int, int>>;
  // Both blanks are on background 0 like the A, so they join its run although their mask is blank;
  // B starts a new run because its colour is 9.
  EXPECT_EQ(runs_of("A  B", "F  9", "0000"), (Runs{{"A  ", 15, 0}, {"B", 9, 0}}));
  // Here the blanks lie on background 1, so they cannot join the A. They take colour 9 from the B
  // that follows, yet stay a run of their own, since B is back on 0.
  EXPECT_EQ(runs_of("A  B", "F  9", "0110"), (Runs{{"A", 15, 0}, {"  ", 9, 1}, {"B", 9, 0}}));
  EXPECT_EQ(runs_of("A  ", "F  ", "011"), (Runs{{"A", 15, 0}, {"  ", 7, 1}}));
  // Each end of the digits: black, light green, and the last background.
  EXPECT_EQ(runs_of("ABC", "09A", "077"), (Runs{{"A", 0, 0}, {"B", 9, 7}, {"C", 10, 7}}));
  // Two cells of the same colour with no background form one run, and value_or turns the missing
  // background into -1.
  EXPECT_EQ(runs_of("AB", "FF", "--"), (Runs{{"AB", 15, -1}})) << "the background in force";
}

}  // namespace

namespace {

// The words the form says beside its questions: the file's own, held to a
// line, else the built-in board's; a file read without a board to default
// to must write them all out.
TEST(BoardFile, TheWordsAreTheFilesOwnOrTheBuiltInBoards) {
  auto own = read_board_text(small_board() + "words.handle_needed = \"Tell us your handle, please.\"\n");
  ASSERT_TRUE(own.board) << own.problem;
  EXPECT_EQ(own.board->say(Words::handle_needed), "Tell us your handle, please.");
  // The file above sets one word; the others still come from the built-in board, so the fallback
  // works word by word.
  EXPECT_EQ(own.board->say(Words::press_enter), built_in_board().say(Words::press_enter));
  // Pinning the built-in text shows that the comparison above is not one of two empty strings.
  EXPECT_EQ(built_in_board().say(Words::press_enter), "Press Enter to finish.");
  auto accented = read_board_text(small_board() + "words.press_enter = Drücke Enter.\n");
  ASSERT_TRUE(accented.board) << accented.problem;
  // The literal is split because c is a hex digit: written in one piece, the escape would run on
  // as 81c.
  EXPECT_EQ(accented.board->say(Words::press_enter), "Dr\x81" "cke Enter.") << "in CP437";
  // The value starts at column 18, so its 80th character is at 97.
  EXPECT_EQ(read_board_text(small_board() + "words.too_long = " + std::string(80, 'w') + "\n").problem,
            "31:97: words.too_long is too long: 80 characters (1 to 79 characters)");
  // The window's message is wrapped to the window: up to 158 characters.
  auto window = read_board_text(small_board() + "words.window_small = " + std::string(158, 'w') + "\n");
  ASSERT_TRUE(window.board) << window.problem;
  // 158 is twice the 79 of the other words. One character more is refused below at column 180: the
  // value starts at 22, and 158 characters lie before the fault.
  EXPECT_EQ(window.board->say(Words::window_small).size(), 158u);
  EXPECT_EQ(read_board_text(small_board() + "words.window_small = " + std::string(159, 'w') + "\n").problem,
            "31:180: words.window_small is too long: 159 characters (1 to 158 characters)");
  // The web's message has the same limit under a longer key: four more columns move the fault from
  // 180 to 184.
  EXPECT_EQ(read_board_text(small_board() + "words.window_small_web = " + std::string(159, 'w') + "\n").problem,
            "31:184: words.window_small_web is too long: 159 characters (1 to 158 characters)");
  EXPECT_EQ(read_board_text(small_board() + "words.press_enter = \"\"\n").problem,
            "31:22: words.press_enter is empty (1 to 79 characters)");
  EXPECT_EQ(read_board_text(small_board() + "words.farewell = Bye\n").problem, "31:1: unknown key 'words.farewell'");
  std::string questions = "question.1.label = H\nquestion.1.answer.1 = \"Handle: \"\n";
  EXPECT_EQ(parse_board_file(small_board() + questions, nullptr).problem,
            "33:1: the file ends without words.handle_needed");
}

}  // namespace

namespace {

// list.columns names the answers --list shows beside the handle, by label.
TEST(BoardFile, TheListsColumnsAreAnswersOfTheBoard) {
  // The blanks around the commas are uneven on purpose. The file has no questions of its own, so
  // the labels are those of the built-in ones.
  auto chosen = read_board_text(small_board() + "list.columns = Real Name, Phone Number ,Groups\n");
  ASSERT_TRUE(chosen.board) << chosen.problem;
  // The columns keep the order of the list, and each name is written without the colon.
  EXPECT_EQ(chosen.board->list_columns, (std::vector<std::string>{"Real Name", "Phone Number", "Groups"}));
  EXPECT_TRUE(read_board_text(small_board()).board->list_columns.empty()) << "by default none: the first two";
  // The list starts at column 16 and "Real Name, " takes 11, so the fault points at Shoe Size
  // itself, at 27, not at the start of the list.
  EXPECT_EQ(read_board_text(small_board() + "list.columns = Real Name, Shoe Size\n").problem,
            "31:27: list.columns names 'Shoe Size', the label of no answer the board asks");
  EXPECT_EQ(read_board_text(small_board() + "list.columns = Handle\n").problem,
            "31:16: list.columns: the handle has a column of its own already");
}

}  // namespace

namespace {

// The closing as a board words it: its lines in their colours, with the
// file's name and the board's texts in them; the built-in board's where a
// file has none; each line within 80 columns once filled in.
TEST(BoardFile, TheClosingIsTheBoardsOwnOrTheBuiltInBoards) {
  // The placeholders must come through unfilled: the line is stored as written, and its width is
  // checked with the texts put in.
  auto own = read_board_text(small_board() +
                             "closing.1.text = \"Your application {file} is with the sysop of {short_name}.\"\n"
                             "closing.1.color = A\n"
                             "closing.2.text = Call back tomorrow.\n");
  ASSERT_TRUE(own.board) << own.problem;
  // The digit A is colour 10, and a line without a colour takes 15. Two lines are expected, not
  // four: a file's own lines replace the built-in ones as a whole.
  EXPECT_EQ(own.board->closing.lines,
            (std::vector<ClosingLine>{{"Your application {file} is with the sysop of {short_name}.", 10},
                                      {"Call back tomorrow.", 15}}));
  // The prompt falls back separately from the lines, so a file may word the one and leave the
  // other.
  EXPECT_EQ(own.board->closing.final_prompt, "Hit any key to return to system") << "the built-in board's";
  EXPECT_EQ(read_board_text(small_board()).board->closing, built_in_board().closing);
  EXPECT_EQ(built_in_board().closing.lines.size(), 4u);
  // The width case gives away its number: 66 letters and a {file} come to 81 columns, so the
  // longest file name counts as 15. A text that measured only what is written would pass, at 72.
  struct Case {
    std::string keys, problem;
  } const cases[] = {
      {"closing.2.text = x\n", "31:1: closing.1.text is missing: the closing's lines count from 1 without a gap"},
      {"closing.1.text = x\nclosing.1.color = G\n", "32:19: closing.1.color is one colour, 0-9 or A-F"},
      {"closing.1.text = \"" + std::string(66, 'w') + "{file}\"\n",
       "31:19: closing.1.text is 81 columns wide with the board's name, number and short name in and the longest "
       "file name (at most 80)"},
      {"closing.final_prompt = \"\"\n", "31:25: closing.final_prompt is empty (1 to 79 characters)"},
      {"closing.9.text = x\n", "31:1: unknown key 'closing.9.text'"},
  };
  // The cases have no names, so the keys themselves are printed to tell which one failed.
  for (const auto& c : cases) EXPECT_EQ(read_board_text(small_board() + c.keys).problem, c.problem) << c.keys;
}

}  // namespace
