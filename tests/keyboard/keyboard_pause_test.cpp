#include <gtest/gtest.h>

#include "keyboard/keyboard_input.hpp"
#include "support/fake_terminal.hpp"

namespace {

using ms = std::chrono::milliseconds;

struct CountingDisplay : Display {
  int redraws = 0;
  void flush() override {}
  void redraw() override { ++redraws; }
  void bell() override {}
};

// The sign-off's one-second passes: window changes redraw at once but do
// not hurry the pass; a key ends it.
TEST(KeyboardPause, AWindowChangeRedrawsWithoutEndingThePauseAndAKeyEndsIt) {
  FakeTerminal terminal;
  CountingDisplay display;
  KeyboardInput keyboard(terminal, display);
  for (int i = 0; i < 5; ++i) terminal.resize_after(ms(100));
  keyboard.pause_seconds(1);
  EXPECT_EQ(display.redraws, 5);
  EXPECT_NEAR(static_cast<double>(terminal.elapsed().count()), 989.0, 30.0) << "the pass kept its full second";
  terminal.type_after(ms(200), "k");
  auto before = terminal.elapsed();
  keyboard.pause_seconds(1);
  EXPECT_NEAR(static_cast<double>((terminal.elapsed() - before).count()), 200.0, 30.0);
}

}  // namespace
