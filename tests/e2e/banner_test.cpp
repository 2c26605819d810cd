/*
 * Draws the title banner into a console in memory, runs the program on a pseudo-terminal and
 * compares the two screens cell by cell. The prompt on row 14 is awaited first, so that the banner
 * above it is complete.
 */
#include <gtest/gtest.h>

#include "form/title_banner.hpp"
#include "console/cp437.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"

namespace {

TEST(Banner, TheTerminalShowsTheModelsBannerCellByCell) {
  StepsFixture model;
  model.console.clear_viewport();
  draw_title_banner(model.steps, built_in_board());

  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  auto& screen = session.screen();
  for (int row = 1; row <= 13; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& want = model.console.cell(row, column);
      auto got = screen.cell(row, column);
      std::string glyph;
      cp437::append_utf8(glyph, want.ch);
      ASSERT_EQ(got.glyph, glyph) << row << "," << column;
      ASSERT_EQ(got.bg, EmulatedTerminal::palette_index(want.bg)) << row << "," << column;
      // A blank shows no foreground, so the terminal may hold another colour there.
      if (want.ch != ' ') {
        ASSERT_EQ(got.fg, EmulatedTerminal::palette_index(want.fg)) << row << "," << column;
      }
    }
  }
}

}  // namespace
