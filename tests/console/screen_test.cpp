// The screen model tied to a terminal: what each flush sends, read back
// through a real terminal emulator where what it shows matters.
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "console/window_message.hpp"
#include "support/fake_terminal.hpp"
#include "support/vterm_screen.hpp"

namespace {

struct ScreenRig {
  TextConsole console;
  FakeTerminal device;
  Screen screen{console, device, TerminalDialect{Charset::utf8, true}};
  EmulatedTerminal terminal;
  const std::string& words = built_in_board().say(Words::window_small);
  ScreenRig() { screen.set_window_words(words); }

  // What one flush sent; the emulator shows it.
  std::string flush() {
    device.output.clear();
    screen.flush();
    terminal.feed(device.output);
    return device.output;
  }
  void draw_hello() {
    console.locate(14, 1);
    console.print_text("Hello");
  }
};

// While held the window's message is sent once, and again only when the
// terminal lost it; a refused key rings once, after it.
TEST(Screen, AHeldScreenSaysItsMessageOnceAndRingsOnceForRefusedKeys) {
  ScreenRig rig;
  rig.screen.set_window({40, 10});
  EXPECT_EQ(rig.flush(), window_message({40, 10}, rig.words, Charset::utf8));
  EXPECT_EQ(rig.flush(), "") << "nothing new";
  rig.screen.bell();
  EXPECT_EQ(rig.flush(), "\a");
  EXPECT_EQ(rig.flush(), "") << "one bell for the refused keys";
  rig.screen.redraw();
  EXPECT_EQ(rig.flush(), window_message({40, 10}, rig.words, Charset::utf8)) << "the terminal lost it";
  rig.draw_hello();
  EXPECT_EQ(rig.flush(), "") << "nothing of the form while held";
}

// Large enough again, the form is drawn whole, the message gone.
TEST(Screen, AWindowLargeEnoughAgainDrawsTheWholeForm) {
  ScreenRig rig;
  rig.draw_hello();
  rig.flush();
  rig.screen.set_window({40, 10});
  rig.flush();
  rig.screen.set_window({80, 25});
  rig.flush();
  EXPECT_EQ(rig.terminal.row_text(14), "Hello");
  for (int row = 1; row <= 25; ++row) {
    if (row != 14) {
      EXPECT_EQ(rig.terminal.row_text(row), "") << "row " << row;
    }
  }
}

// Not held, a bell goes after the screen it goes with, once a flush.
TEST(Screen, ABellGoesAfterItsScreenOnce) {
  ScreenRig rig;
  rig.flush();
  rig.draw_hello();
  rig.screen.bell();
  std::string sent = rig.flush();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), '\a');
  EXPECT_NE(sent.find("Hello"), std::string::npos);
  EXPECT_EQ(rig.flush(), "");
}

// A question of the terminal's moves its cursor and may leave a mark: the
// next flush draws the whole screen again, wherever the question left it.
TEST(Screen, AfterAQuestionTheScreenIsDrawnWhole) {
  ScreenRig rig;
  rig.draw_hello();
  rig.flush();
  rig.screen.ask("\x1b[14;1Hx\x1b[25;80H");
  rig.flush();
  ASSERT_EQ(rig.terminal.row_text(14), "xello") << "the question's mark";
  rig.console.locate(20, 1);
  rig.console.print_text("!");
  rig.flush();
  EXPECT_EQ(rig.terminal.row_text(14), "Hello");
  EXPECT_EQ(rig.terminal.row_text(20), "!");
}

// The cursor's shape goes only to a terminal that takes it; telling the
// screen what it already knows sends nothing again.
TEST(Screen, TheCursorsShapeGoesOnlyWhereItIsTaken) {
  ScreenRig rig;
  rig.console.show_cursor(CursorShape::block);
  EXPECT_NE(rig.flush().find(" q"), std::string::npos) << "DECSCUSR";
  rig.screen.set_cursor_shapes(true);
  EXPECT_EQ(rig.flush(), "") << "the same: nothing to send again";
  rig.screen.set_cursor_shapes(false);
  rig.console.show_cursor(CursorShape::underline);
  std::string sent = rig.flush();
  EXPECT_EQ(sent.find(" q"), std::string::npos) << sent;
}

// The time limit's notice stands below the band, on row 25; a window of
// 24 rows has no row 25, and shows it on the blank row 13.
TEST(Screen, ANoticeStandsOnRow25OrOnRow13InAWindowOf24Rows) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    ScreenRig rig;
    rig.screen.set_window({80, rows});
    rig.screen.notice("Your time ends in 1 minute.");
    rig.flush();
    int row = rows == 25 ? 25 : 13;
    EXPECT_EQ(rig.terminal.row_text(row), "Your time ends in 1 minute.");
    rig.screen.notice("");
    rig.flush();
    EXPECT_EQ(rig.terminal.row_text(row), "");
  }
}

// A prompt's Go Ahead goes once, after the flush that shows it, and not
// while the screen is held.
TEST(Screen, APromptsGoAheadGoesOnceAndNotWhileHeld) {
  ScreenRig rig;
  rig.flush();
  EXPECT_TRUE(rig.device.go_aheads.empty()) << "no prompt, no Go Ahead";
  rig.screen.prompt();
  rig.flush();
  rig.flush();
  EXPECT_EQ(rig.device.go_aheads.size(), 1u) << "once for the prompt";
  rig.screen.set_window({40, 10});
  rig.screen.prompt();
  rig.flush();
  EXPECT_EQ(rig.device.go_aheads.size(), 1u) << "held: the form waits for the window, not the caller";
}

}  // namespace
