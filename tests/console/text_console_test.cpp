/*
 * Pins down the model of the 25 x 80 text screen: where text lands, when a row wraps or scrolls,
 * and which rows an operation may touch. The tests drive a TextConsole directly and read back its
 * cells and cursor. Two rules recur: a text that does not fit in the rest of its row starts on the
 * next one, and a character in column 80 leaves the cursor at 81 until something follows.
 * set_viewport() limits scrolling to a band, while row 25 stays reachable below it.
 */
#include "console/text_console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "run/run_error.hpp"

namespace {

// The clearing comes first, while the viewport is still the whole screen; afterwards it would
// reach the band and row 25 alone.
TextConsole band_console() {
  TextConsole console;
  console.clear_viewport();
  console.set_viewport(14, 24);
  return console;
}

TEST(TextConsole, FitRuleMovesATextThatDoesNotFitToTheNextRow) {
  TextConsole console;
  console.locate(8, 78);
  console.print_text(std::string(14, 'x'));  // 14 characters at column 78: three columns left
  EXPECT_EQ(console.cell(8, 78).ch, ' ');
  EXPECT_EQ(console.cell(9, 1).ch, 'x');
  EXPECT_EQ(console.cursor_row(), 9);
  EXPECT_EQ(console.cursor_column(), 15);
}

TEST(TextConsole, FitRuleMovesExactlyTheTextsLongerThanTheRestOfTheRow) {
  struct Case {
    int column;
    std::size_t length;
    bool moves;
  };
  // The last column used is column + length - 1: 78 with 3 ends at 80 and stays, 78 with 4 would
  // end at 81 and moves. From column 2 the limit is 79 characters, and column 1 is exempt.
  const Case cases[] = {
      {78, 3, false}, {78, 4, true}, {80, 1, false}, {80, 2, true},
      {2, 79, false}, {2, 80, true}, {1, 100, false}, {40, 0, false},
  };
  for (const auto& c : cases) {
    TextConsole console;
    console.locate(5, c.column);
    console.print_text(std::string(c.length, 'x'));
    // An empty text leaves the cell blank without having moved, so its length has to be checked as
    // well.
    bool moved = console.cell(5, c.column).ch != 'x' && c.length > 0;
    EXPECT_EQ(moved, c.moves) << c.column << " + " << c.length;
    if (c.moves) {
      EXPECT_EQ(console.cell(6, 1).ch, 'x');
    }
  }
}

TEST(TextConsole, FitRuleDoesNotApplyAtColumnOneNorToAnEmptyText) {
  TextConsole console;
  console.print_text(std::string(100, 'y'));  // longer than a row but at column 1: wraps
  EXPECT_EQ(console.cell(1, 80).ch, 'y');
  EXPECT_EQ(console.cursor_row(), 2);
  // 80 of the 100 characters fill row 1 and 20 go to row 2, which leaves the cursor at 21.
  EXPECT_EQ(console.cursor_column(), 21);
  console.locate(5, 80);
  console.print_text("");
  EXPECT_EQ(console.cursor_row(), 5);
  EXPECT_EQ(console.cursor_column(), 80);
}

TEST(TextConsole, TextEndingInColumn80ThenALineEndAdvancesOneRow) {
  TextConsole console;
  // Ten characters from column 71 end exactly at 80. The pending wrap and the line end together
  // make one row, not two; otherwise a blank row would follow every full one.
  console.locate(3, 71);
  console.print_line("0123456789");
  EXPECT_EQ(console.cell(3, 80).ch, '9');
  EXPECT_EQ(console.cursor_row(), 4);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(TextConsole, BottomRightCellOfTheBandScrollsOnlyWithTheNextCharacter) {
  TextConsole console = band_console();
  console.locate(14, 1);
  console.write_char('T');  // the top row of the band, lost at the scroll
  console.locate(24, 80);
  console.write_char('A');
  EXPECT_EQ(console.cell(24, 80).ch, 'A');
  EXPECT_EQ(console.cell(14, 1).ch, 'T');
  // 81 marks the pending wrap. Scrolling already here would lose the band's top row although
  // nothing more may be written.
  EXPECT_EQ(console.cursor_column(), 81);
  console.write_char('B');
  EXPECT_EQ(console.cell(23, 80).ch, 'A');
  EXPECT_EQ(console.cell(24, 1).ch, 'B');
  EXPECT_EQ(console.cell(14, 1).ch, ' ');
  EXPECT_EQ(console.cursor_row(), 24);
}

TEST(TextConsole, ScrollingFillsTheNewRowInTheColoursInForceAndLeavesOtherRows) {
  TextConsole console = band_console();
  // move_cursor() takes a row above the band, which locate() would refuse.
  console.move_cursor(13, 1);
  console.put_cell(13, 1, 'K');
  console.put_cell(25, 1, 'L');
  console.set_color(14, 1);
  console.locate(24, 1);
  console.print_line("z");
  EXPECT_EQ(console.cell(23, 1).ch, 'z');
  // The row that scrolls in is blank but carries foreground 14 and background 1, not the colours
  // the band was cleared in.
  EXPECT_EQ(console.cell(24, 1), (Cell{' ', 14, 1}));
  EXPECT_EQ(console.cell(13, 1).ch, 'K');
  EXPECT_EQ(console.cell(25, 1).ch, 'L');
}

TEST(TextConsole, LineEndOnRow25GoesToTheBandBottomAndScrolls) {
  TextConsole console = band_console();
  console.locate(24, 1);
  console.write_char('q');
  console.locate(25, 5);
  // Row 25 has no row below it and lies outside the band, so the line end scrolls the band
  // instead, and q moves from 24 to 23.
  console.line_end();
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cell(23, 1).ch, 'q');
}

TEST(TextConsole, ClearingWithTheStartingViewportBlanksAll25Rows) {
  TextConsole console;
  for (int row = 1; row <= 25; ++row) console.put_cell(row, 40, '#');
  console.set_color(3, 2);
  console.clear_viewport();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(console.cell(row, 40), (Cell{' ', 3, 2})) << row;
  EXPECT_EQ(console.cursor_row(), 1);
}

TEST(TextConsole, ClearingTheBandBlanksItAndRow25Only) {
  TextConsole console = band_console();
  for (int row = 1; row <= 25; ++row) console.put_cell(row, 1, '#');
  console.clear_viewport();
  for (int row = 1; row <= 13; ++row) EXPECT_EQ(console.cell(row, 1).ch, '#') << row;
  for (int row = 14; row <= 25; ++row) EXPECT_EQ(console.cell(row, 1).ch, ' ') << row;
  EXPECT_EQ(console.cursor_row(), 14);
}

TEST(TextConsole, RowsAboveTheBandNeverChangeThroughPrinting) {
  TextConsole console;
  // Twelve different rows, b to m, so that a shift by a single row would show in the comparison.
  // Row 13 is blank and is compared too.
  for (int row = 1; row <= 12; ++row) console.print_line(std::string(60, static_cast<char>('a' + row)));
  console.set_viewport(14, 24);
  std::string before;
  for (int row = 1; row <= 13; ++row) before += console.row_text(row);
  // The text has 42 characters, so a second one does not fit beside the first and moves to the
  // next row: 300 texts pass through a band of 11 rows.
  for (int i = 0; i < 300; ++i) console.print_text("text that scrolls the band, over and over ");
  std::string after;
  for (int row = 1; row <= 13; ++row) after += console.row_text(row);
  EXPECT_EQ(before, after);
}

TEST(TextConsole, ArgumentsOutOfRangeAreAnIllegalFunctionCall) {
  TextConsole console = band_console();
  auto expect_illegal = [](auto&& call) {
    try {
      call();
      // Reached when the call did not throw. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.message(), "Illegal function call");
    }
  };
  expect_illegal([&] { console.set_color(32); });
  expect_illegal([&] { console.set_color(-1); });
  expect_illegal([&] { console.set_color(7, 16); });
  expect_illegal([&] { console.set_viewport(0, 24); });
  expect_illegal([&] { console.set_viewport(20, 14); });
  expect_illegal([&] { console.set_viewport(1, 26); });
  expect_illegal([&] { console.locate(13, 1); });  // above the band
  expect_illegal([&] { console.locate(24, 81); });
  expect_illegal([&] { console.locate(24, 0); });
  // Row 25 is accepted although the band ends at 24, and 31 and 15 are the highest colours: the
  // refused values above lie just past these limits.
  EXPECT_NO_THROW(console.locate(25, 80));
  EXPECT_NO_THROW(console.set_color(31, 15));
}

}  // namespace
