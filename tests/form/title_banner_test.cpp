/*
 * Draws the built-in board's title banner on the screen model and reads the cells back, comparing
 * glyph, foreground and background with positions listed in each test. The drawing is repeated
 * before each fixture test, so no test sees what another left. Rows and columns count from 1,
 * while the tables and the row strings are indexed from 0, hence the offsets by one. The last test
 * draws nothing and checks the runs the banner is made of.
 */
#include "form/title_banner.hpp"

#include <gtest/gtest.h>

#include <set>

#include "console/cp437.hpp"
#include "support/scripted_run.hpp"
#include "support/board_look.hpp"

namespace {

// The banner as drawn on the screen model, checked against its frame.
struct TitleBannerTest : StepsFixture, ::testing::Test {
  void SetUp() override {
    console.clear_viewport();
    draw_title_banner(steps, built_in_board());
  }
  // Looks at the character alone: a space on a coloured background still counts as blank, so
  // callers that care must check bg as well.
  bool blank(int row, int column) {
    auto ch = console.cell(row, column).ch;
    return ch == ' ';
  }
  // The last column that is not blank on background 0.
  int last_written(int row) {
    // Scans from the right edge and stops at the first hit; 0 can stand for an empty row because
    // columns start at 1.
    for (int column = 80; column >= 1; --column) {
      if (!blank(row, column) || console.cell(row, column).bg != 0) return column;
    }
    return 0;
  }
};

TEST_F(TitleBannerTest, TheArcStandsInColour4WhereTheLayoutPutsIt) {
  struct Span { int row, first, last; };
  const Span arc[] = {{1, 15, 21}, {2, 13, 15}, {2, 21, 22}, {3, 11, 13}, {4, 10, 12}, {5, 9, 11}, {6, 9, 10},
                      {7, 9, 10},  {8, 9, 11},  {9, 10, 11}, {10, 11, 13}, {11, 13, 17}, {12, 16, 28}};
  for (const auto& span : arc) {
    for (int column = span.first; column <= span.last; ++column) {
      EXPECT_FALSE(blank(span.row, column)) << span.row << "," << column;
      EXPECT_EQ(console.cell(span.row, column).fg, 4) << span.row << "," << column;
    }
    // Only the cell left of a span is checked. For row 2's second span that is column 20, inside
    // the gap between its two pieces.
    EXPECT_TRUE(blank(span.row, span.first - 1)) << span.row;
  }
  EXPECT_EQ(console.cell(2, 17), (Cell{0xFE, 1, 0}));
  for (int column = 1; column <= 8; ++column) EXPECT_TRUE(blank(8, column));  // row 8 starts at column 1
}

TEST_F(TitleBannerTest, TheSmallWordIsBandedFromCyanToBlueWithWhiteDots) {
  struct Band { int row, first, last; std::vector<int> colors; };
  const Band bands[] = {{1, 24, 56, {3}}, {2, 24, 55, {3}}, {3, 18, 57, {3, 9}}, {4, 17, 57, {9, 1}}, {5, 18, 60, {1}}};
  for (const auto& band : bands) {
    EXPECT_FALSE(blank(band.row, band.first)) << band.row;
    EXPECT_FALSE(blank(band.row, band.last)) << band.row;
    std::set<int> seen;
    int dots = 0;
    for (int column = band.first; column <= band.last; ++column) {
      const Cell& cell = console.cell(band.row, column);
      // Blanks and dots stay out of the set, so the comparison below works both ways: row 3 must
      // show both 3 and 9 and no other colour.
      if (cell.ch == ' ') continue;
      if (cell.ch == 0xFA || cell.ch == '.') {
        EXPECT_EQ(cell.fg, 15) << band.row << "," << column;
        ++dots;
        continue;
      }
      seen.insert(cell.fg);
    }
    EXPECT_EQ(seen, std::set<int>(band.colors.begin(), band.colors.end())) << band.row;
    EXPECT_GE(dots, 1) << band.row;
  }
  EXPECT_EQ(console.cell(2, 56), (Cell{0xFA, 15, 0}));
  EXPECT_EQ(console.cell(2, 64), (Cell{0xFA, 15, 0}));
  // The joining word, as the art writes it.
  EXPECT_EQ(console.row_text(5).substr(63, 3), cp437::from_utf8(built_in_board().art_text[static_cast<std::size_t>(5 - 1)]).substr(63, 3));
  // Column 66, the last of the three characters compared above, is a blank, so only two columns
  // have a colour to check.
  for (int column = 64; column <= 65; ++column) EXPECT_EQ(console.cell(5, column).fg, 11);
}

TEST_F(TitleBannerTest, TheLargeWordIsShadedWithStrokesOnCyanAndBlackGaps) {
  const std::uint8_t shade[] = {0xB0, 0xB1, 0xB2};
  for (int row = 7; row <= 9; ++row) {
    int strokes = 0;
    for (int column = 15; column <= 77; ++column) {
      const Cell& cell = console.cell(row, column);
      bool inverted = row == 9 && (column == 59 || column == 60 || column == 64 || column == 65);
      if (cell.ch == ' ') {
        EXPECT_EQ(cell.bg, 0) << row << "," << column;  // the gaps show black
      } else {
        ++strokes;
        EXPECT_EQ(cell.ch, shade[row - 7]) << row << "," << column;
        EXPECT_EQ(cell.fg, inverted ? 3 : 2) << row << "," << column;
        EXPECT_EQ(cell.bg, inverted ? 2 : 3) << row << "," << column;
      }
      // A space here would have passed the first branch on its black background alone, so the four
      // swapped cells need this check of their own.
      if (inverted) {
        EXPECT_NE(cell.ch, ' ') << row << "," << column;
      }
    }
    // Without a minimum, a row of nothing but black spaces would pass the loop.
    EXPECT_GT(strokes, 20) << row;
  }
  for (int column = 15; column <= 77; ++column) {
    const Cell& cell = console.cell(10, column);
    EXPECT_TRUE(cell.ch == 0xDB || cell.ch == ' ') << column;
    EXPECT_EQ(cell.bg, 0);
    if (cell.ch == 0xDB) {
      EXPECT_EQ(cell.fg, 2);
    }
  }
}

TEST_F(TitleBannerTest, StrokeOrnamentAndCreditLine) {
  for (int column = 28; column <= 49; ++column) EXPECT_EQ(console.cell(11, column).ch, 0xDF) << column;
  // Offset 49 is column 50, right after the stroke; twelve characters reach column 61.
  EXPECT_EQ(console.row_text(11).substr(49, 12), " - - - \xFA \xFA \xFA");
  for (int column = 1; column <= 61; ++column) EXPECT_EQ(console.cell(11, column).fg, 4) << column;
  std::string expected_colors =
      "333" "9" "1111111111111" "3" "9" "3" "111111111" "3" "9" "3" "11111111111111" "9" "3";
  // One digit per column, 29 to 76, makes 48. A shorter string would be read past its end below;
  // column 32, for example, reads index 3, '9'.
  ASSERT_EQ(expected_colors.size(), 48u);
  for (int column = 29; column <= 76; ++column) {
    EXPECT_EQ(console.cell(12, column).fg, expected_colors[column - 29] - '0') << column;
  }
}

TEST_F(TitleBannerTest, RowsEndWhereTheLayoutSaysAndTheCursorWaitsAtRow13) {
  // The last visible cell of each row ("of " and the large word end in blanks).
  const int last[] = {56, 64, 57, 57, 65, 10, 74, 74, 74, 74, 61, 76};
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(last_written(row), last[row - 1]) << row;
    for (int column = 78; column <= 80; ++column) {
      EXPECT_TRUE(blank(row, column) && console.cell(row, column).bg == 0) << row << "," << column;
    }
  }
  EXPECT_EQ(console.row_text(13), std::string(80, ' '));
  EXPECT_EQ(console.cursor_row(), 13);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.foreground(), 3);
  EXPECT_EQ(console.background(), 0);
}

TEST(BannerTable, RunsAreWithinTheFrame) {
  const auto& rows = built_in_board().banner;
  // Fatal, because rows[6] and rows[7] are indexed below.
  ASSERT_EQ(rows.size(), 12u);
  int line_ends = 0;
  for (const BannerRow& row : rows) {
    for (const ColorRun& run : row.runs) {
      EXPECT_GE(run.text.size(), 1u);
      EXPECT_LE(run.text.size(), 77u);
      EXPECT_LE(run.color, 15);
    }
    line_ends += row.ends_line;
  }
  EXPECT_EQ(line_ends, 11);  // row 7 is ended by the next run not fitting
  EXPECT_FALSE(rows[6].ends_line);
  // Row 7 takes 77 of 80 columns and row 8 opens with a run of 14: 77 + 14 = 91 does not fit, so
  // that run starts the next line. If the two came to 80 or less, row 8 would no longer be pushed
  // to column 1.
  EXPECT_EQ(plain_words(rows[6].runs).size(), 77u);
  ASSERT_FALSE(rows[7].runs.empty());
  EXPECT_EQ(rows[7].runs.front().text.size(), 14u);  // eight blanks, the arc, three blanks
  EXPECT_TRUE(rows[7].runs.front().background.has_value());
}

}  // namespace
