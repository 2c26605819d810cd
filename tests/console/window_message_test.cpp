/*
 * Feeds the message for a window that is too small to a terminal emulator of the same width and
 * reads its rows back, so wrapping is judged by what a caller sees. Widths below the longest word,
 * a board's own text with marks and CP437 glyphs, and the limits of large_enough are checked on
 * the returned values directly.
 */
#include "console/window_message.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "support/vterm_screen.hpp"

namespace {

const std::string& words() { return built_in_board().say(Words::window_small); }

TEST(WindowMessage, WrapsBetweenWordsAndEndsWithALineEnd) {
  for (int columns : {7, 20, 33, 60, 79}) {  // 7: as wide as its longest words
    auto message = window_message({columns, 20}, words(), Charset::utf8);
    ASSERT_GE(message.size(), 2u);
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n") << columns << " columns: whatever comes next starts a row";
    EmulatedTerminal screen(20, columns);
    screen.feed(message);
    std::string joined;
    for (int row = 1; row <= 20; ++row) {
      std::string text = screen.row_text(row);
      EXPECT_LE(static_cast<int>(text.size()), columns);
      if (!text.empty()) joined += (joined.empty() ? "" : " ") + text;
    }
    // Rows are joined with one blank, so the sentence comes back whole when each break fell at a
    // blank. A word cut over two rows would gain a blank inside it and fail here.
    EXPECT_EQ(joined, "This form needs a window of at least 80 x 24 (this one is " + std::to_string(columns) +
                          " x 20). Make it larger; Ctrl+\\ leaves.")
        << columns << " columns: no word is broken";
    EXPECT_EQ(screen.cursor_column(), 1);
  }
  // Narrower than its longest word ("(this"): on one line, for the
  // terminal to wrap, not a character a row.
  for (int columns : {1, 4}) {
    auto message = window_message({columns, 1}, words(), Charset::utf8);
    EXPECT_NE(message.find("This form needs a window of at least 80 x 24 (this one is " + std::to_string(columns) +
                           " x 1). Make it larger; Ctrl+\\ leaves.\r\n"),
              std::string::npos)
        << columns;
  }
  // A board's own words, its marks filled wherever they stand, its glyphs
  // in the terminal's set.
  const std::string own = "Gr\x94\xe1" "er: {size}, nicht {size}; {least}";
  // The literals are split after \xe1 because a hex escape takes each hex digit that follows, and
  // the e of "er" is one. CP437 keeps 94 and E1 as single bytes; UTF-8 needs two for each glyph.
  for (auto [charset, shown] : {std::pair{Charset::utf8, std::string("Gr\u00f6\u00dfer: 40 x 20, nicht 40 x 20; 80 x 24")},
                                std::pair{Charset::cp437, std::string("Gr\x94\xe1" "er: 40 x 20, nicht 40 x 20; 80 x 24")}}) {
    auto message = window_message({40, 20}, own, charset);
    // Compares just the end of the message, as other bytes may stand before the text; the 2 is the
    // closing CR LF.
    EXPECT_EQ(message.substr(message.size() - shown.size() - 2), shown + "\r\n");
  }
  EXPECT_FALSE(large_enough({79, 24}));
  EXPECT_FALSE(large_enough({80, 23}));
  EXPECT_TRUE(large_enough({80, 24}));
  EXPECT_TRUE(large_enough({0, 0})) << "an unknown size is taken as large enough";
  EXPECT_FALSE(large_enough({0, 50})) << "a window with one side 0 is no size at all";
  EXPECT_FALSE(large_enough({120, 0}));
}

}  // namespace
