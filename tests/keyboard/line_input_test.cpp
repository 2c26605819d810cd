#include "keyboard/line_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "run/run_ending.hpp"
#include "console/screen.hpp"
#include "loop/run_loop.hpp"
#include "support/fake_terminal.hpp"

namespace {

// read_line on the band of rows 14 to 24, keys from a scripted terminal.
struct LineInputTest : ::testing::Test {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen{console, terminal, TerminalDialect{}};
  RunLoop loop{terminal, screen};

  void SetUp() override {
    console.clear_viewport();
    console.set_viewport(14, 24);
  }
  std::string read(std::string_view prompt) { return read_line(console, loop, prompt); }
};

TEST_F(LineInputTest, EnterOnAnEmptyLineReturnsNothingAndEndsTheRow) {
  terminal.type("\r");
  EXPECT_EQ(read(""), "");
  EXPECT_EQ(console.cursor_row(), 15);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_FALSE(console.cursor_visible());
}

TEST_F(LineInputTest, PromptAndTextShowInTheColoursInForce) {
  console.set_color(7);
  terminal.type("ab\x1b[Dc\r");
  EXPECT_EQ(read("1) "), "ac");
  EXPECT_EQ(console.row_text(14).substr(0, 6), "1) ac ");
  EXPECT_EQ(console.cell(14, 4), (Cell{'a', 7, 0}));
}

TEST_F(LineInputTest, ShorteningTheTextBlanksWhatWasShown) {
  terminal.type("abcdef\x1b\x1b[A");  // Esc, then a refused key
  terminal.type("xy\r");
  EXPECT_EQ(read(""), "xy");
  EXPECT_EQ(console.row_text(14).substr(0, 7), "xy     ");
  screen.flush();  // as the next wait does
  EXPECT_NE(terminal.output.find('\a'), std::string::npos);  // Up beeps
}

TEST_F(LineInputTest, TextEndingAtColumn80PutsTheCursorOnTheNextRowSoEnterLeavesItEmpty) {
  console.print_text("Label:");  // 6 columns
  terminal.type(std::string(74, 'w'));
  terminal.type("\r");
  EXPECT_EQ(read(""), std::string(74, 'w'));
  EXPECT_EQ(console.cell(14, 80).ch, 'w');
  EXPECT_EQ(console.row_text(15), std::string(80, ' '));
  EXPECT_EQ(console.cursor_row(), 16);
}

TEST_F(LineInputTest, ALongAnswerWrapsAndScrollsTheBandAtRow24) {
  console.locate(24, 1);
  console.print_text("Real Name:");
  terminal.type(std::string(100, 'n') + "\r");
  EXPECT_EQ(read(""), std::string(100, 'n'));
  // The answer took two rows; the band moved up twice: once for the wrap, once for Enter.
  EXPECT_EQ(console.row_text(22).substr(0, 12), "Real Name:nn");
  EXPECT_EQ(console.row_text(23).substr(0, 30), std::string(30, 'n'));
  EXPECT_EQ(console.cell(23, 31).ch, ' ');
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(LineInputTest, EditingAWrappedAnswerRedrawsBothRows) {
  console.print_text(std::string(70, '.'));
  terminal.type(std::string(20, 'x'));                       // columns 71-80 and 1-10 of the next row
  terminal.type("\x1b[H\x1b[2~" "ABC\r");                    // Home, Ins, insert three
  EXPECT_EQ(read(""), "ABC" + std::string(20, 'x'));
  EXPECT_EQ(console.row_text(14).substr(70), "ABCxxxxxxx");
  EXPECT_EQ(console.row_text(15).substr(0, 14), std::string(13, 'x') + " ");
  // Enter does a line end from where the text ends, row 15, whatever row
  // the cursor stood on (14): nothing typed is covered by what comes next.
  EXPECT_EQ(console.cursor_row(), 16);
}

TEST_F(LineInputTest, InsertModeShowsABlockCursor) {
  terminal.type("a\x1b[2~");
  terminal.end_input();
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.cursor_shape(), CursorShape::block);
}

TEST_F(LineInputTest, CtrlCMovesTheCursorToTheEndOfTheText) {
  terminal.type("hello\x1b[H\x1b[C\x03");
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.cursor_column(), 6);
}

TEST_F(LineInputTest, CtrlBreakLeavesTheCursorWhereItStands) {
  terminal.type("hello\x1b[H\x1b[C");
  terminal.type_after(std::chrono::milliseconds(10), "\x1c");
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.cursor_column(), 2);
}

TEST_F(LineInputTest, InputThatEndsWithoutEnterEndsTheRun) {
  terminal.type("partial");
  terminal.end_input();
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.row_text(14).substr(0, 7), "partial");
}

TEST_F(LineInputTest, ALoneEscapeIsEscOnceItsTimeIsUp) {
  terminal.type("abc\x1b");
  terminal.type_after(std::chrono::milliseconds(200), "x\r");
  EXPECT_EQ(read(""), "x");
}

TEST_F(LineInputTest, ASequenceSplitByTheNetworkIsStillOneKey) {
  terminal.type("abc\x1b");
  terminal.type_after(std::chrono::milliseconds(30), "[D");
  terminal.type_after(std::chrono::milliseconds(30), "X\r");
  EXPECT_EQ(read(""), "abX");
}

TEST_F(LineInputTest, AnEditThatIsRefusedHalfWayStillShowsWhatItChanged) {
  // 252 characters, Home, Ins, Tab: three blanks fit, the fourth beeps.
  terminal.type(std::string(252, 'x') + "\x1b[H\x1b[2~\t");
  terminal.type_after(std::chrono::milliseconds(10), "");
  terminal.end_input();
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.row_text(14).substr(0, 5), "   xx");
  EXPECT_EQ(console.cursor_column(), 4);
  EXPECT_NE(terminal.output.find('\a'), std::string::npos);
}

TEST_F(LineInputTest, RightAtAFullTextInInsertModeShowsTheUnderlineCursorAgain) {
  terminal.type(std::string(255, 'x') + "\x1b[2~\x1b[C");
  terminal.end_input();
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.cursor_shape(), CursorShape::underline);
}

TEST_F(LineInputTest, GlyphsTypedAsTextAreCharactersNeverKeys) {
  terminal.type("a\xe2\x99\xa5\xe2\x99\xaa\xe2\x97\x98\xe2\x86\x90" "b\r");  // a♥♪◘←b
  // ♪ is CR's glyph: refused, as it would end the answer's line of the file.
  EXPECT_EQ(read(""), "a\x03\x08\x1b" "b");
  EXPECT_EQ(console.cell(14, 2).ch, 0x03);
  EXPECT_EQ(console.cursor_row(), 15);
}

TEST_F(LineInputTest, OnATerminalCtrlJIsCtrlEnterAndIgnored) {
  terminal.type("ab\ncd\r");
  EXPECT_EQ(read(""), "abcd");
}

TEST_F(LineInputTest, APasteOfRefusedKeysBeepsOnceAndWritesOnce) {
  terminal.type(std::string(2000, 'p'));
  terminal.type_after(std::chrono::milliseconds(10), "\r");
  EXPECT_EQ(read(""), std::string(255, 'p'));
  EXPECT_EQ(std::count(terminal.output.begin(), terminal.output.end(), '\a'), 1);
  EXPECT_LE(terminal.writes(), 3);
}

TEST_F(LineInputTest, CtrlCWithTheTextEndingInTheBandsLastCellScrollsTheBand) {
  console.locate(24, 1);
  terminal.type(std::string(79, 'p') + "\x1b[D\x1b[2~a\x03");
  EXPECT_THROW(read(""), RunInterrupted);
  EXPECT_EQ(console.row_text(23), std::string(78, 'p') + "ap");
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
}

// Enter with the cursor back at the start of a long answer: the line end
// goes from where the text ends, so the next label never covers it.
TEST_F(LineInputTest, EnterWithTheCursorBeforeTheEndLeavesTheWholeTextInSight) {
  console.print_text("Enter Your Handle:");
  terminal.type(std::string(200, 'h') + "\x1b[H\r");
  EXPECT_EQ(read(""), std::string(200, 'h'));
  // 18 + 200 characters: rows 14 to 16, the last one up to column 58.
  EXPECT_EQ(console.cursor_row(), 17);
  EXPECT_EQ(console.cursor_column(), 1);
  console.print_text("Group Affiliations:");
  EXPECT_EQ(console.row_text(16).substr(0, 58), std::string(58, 'h'));
  EXPECT_EQ(console.row_text(17).substr(0, 19), "Group Affiliations:");
}

}  // namespace
