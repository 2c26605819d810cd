#include "form/window_check.hpp"

#include <gtest/gtest.h>

#include "console/screen.hpp"
#include "support/fake_terminal.hpp"

namespace {

using ms = std::chrono::milliseconds;

// While the form waits for a larger window, whatever ends the caller's side
// ends the wait: nobody is left to make the window larger.
TEST(WindowCheck, TheEndOfTheInputWhileTheFormWaitsForALargerWindowEndsTheRun) {
  struct Case {
    const char* name;
    bool hang_up;  // else the input just ends, as a pipe from a board does
  };
  for (const Case& c : {Case{"the input ends", false}, Case{"the caller hangs up", true}}) {
    FakeTerminal terminal;
    terminal.set_window({60, 20});
    TextConsole console;
    Screen screen(console, terminal, TerminalDialect{});
    KeyboardInput keyboard(terminal, screen);
    terminal.type_after(ms(200), "abc\r");
    if (c.hang_up) {
      terminal.hang_up();
    } else {
      terminal.end_input();
    }
    auto ending = wait_for_large_enough_window(screen, keyboard);
    ASSERT_TRUE(ending.has_value()) << c.name;
    EXPECT_EQ(*ending, RunEnding::hang_up) << c.name;
    EXPECT_NE(terminal.output.find("This form needs a window"), std::string::npos) << c.name;
  }
}

}  // namespace
