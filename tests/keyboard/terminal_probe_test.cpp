/*
 * Tests how a terminal's size and character set are found from its cursor position reports. The
 * probe writes its questions, waits no longer than the time given, and leaves keys that arrive
 * among the reports to be polled from the keyboard afterwards. A report that is absent or makes no
 * sense leaves its field empty.
 */
#include "keyboard/terminal_probe.hpp"

#include <gtest/gtest.h>

#include "console/screen.hpp"
#include "support/fake_terminal.hpp"

namespace {

using ms = std::chrono::milliseconds;

// The probe on a scripted terminal; what the terminal "answers" is typed
// after the given delay, as a reply crossing the line.
struct ProbeTest : ::testing::Test {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen{console, terminal, TerminalDialect{}};
  KeyboardInput keyboard{terminal, screen};

  std::string keys_left() {
    std::string keys;
    for (std::string key; !(key = keyboard.poll_key()).empty();) keys += key;
    return keys;
  }
};

TEST_F(ProbeTest, AsksBothQuestionsInOneWriteAndReadsTheAnswers) {
  // A report names the row first, so 25;80 becomes 80 columns by 25 rows. The second report tells
  // where the cursor stands after the bytes C3 A9 were written at the home position: column 2
  // means they made one character, UTF-8, and column 3 that they made two.
  struct Case {
    const char* name;
    std::string answer;
    std::optional<TerminalDevice::WindowSize> window;
    std::optional<bool> utf8;
  };
  const Case cases[] = {
      {"a UTF-8 terminal of 80 x 25", "\x1b[25;80R\x1b[1;2R", TerminalDevice::WindowSize{80, 25}, true},
      {"a CP437 terminal of 132 x 50", "\x1b[50;132R\x1b[1;3R", TerminalDevice::WindowSize{132, 50}, false},
      {"no answer at all", "", std::nullopt, std::nullopt},
      {"nonsense: a zero size and a cursor that moved rows", "\x1b[0;80R\x1b[2;2R", std::nullopt, std::nullopt},
      {"nonsense: a huge size and a cursor four columns on", "\x1b[99999;99999R\x1b[1;5R", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeTerminal line;
    Screen shown{console, line, TerminalDialect{}};
    KeyboardInput keys{line, shown};
    line.type_after(ms(30), c.answer);
    auto answers = probe_terminal(keys, true, true, ms(1000));
    EXPECT_EQ(line.writes(), 1) << c.name;
    // Position 999;999 is meant to lie outside the window: the cursor stops in the last cell, and
    // where it stands is the size.
    EXPECT_EQ(line.output, "\x1b[999;999H\x1b[6n\x1b[H\xc3\xa9\x1b[6n") << c.name;
    // Ends the test on a mismatch, so that an empty window is not read below.
    ASSERT_EQ(answers.window.has_value(), c.window.has_value()) << c.name;
    if (c.window) {
      EXPECT_EQ(answers.window->columns, c.window->columns) << c.name;
      EXPECT_EQ(answers.window->rows, c.window->rows) << c.name;
    }
    EXPECT_EQ(answers.utf8, c.utf8) << c.name;
  }
}

TEST_F(ProbeTest, KeysTypedAroundTheAnswersKeepTheirOrderAndTheAnswersAreNoKeys) {
  terminal.type("ab");
  terminal.type_after(ms(20), "\x1b[25;80R" "c");
  terminal.type_after(ms(20), "\x1b[1;2R" "d");
  auto answers = probe_terminal(keyboard, true, true, ms(1000));
  EXPECT_TRUE(answers.window.has_value());
  EXPECT_EQ(answers.utf8, true);
  EXPECT_EQ(keys_left(), "abcd");
}

TEST_F(ProbeTest, TheWaitIsBoundedAndALateAnswerIsStillTakenOutOfTheInput) {
  terminal.type_after(ms(1500), "\x1b[25;80Rx");
  auto answers = probe_terminal(keyboard, true, false, ms(300));
  EXPECT_FALSE(answers.window.has_value());
  EXPECT_LT(terminal.elapsed(), ms(400));
  // The report comes at 1500 ms, long after the probe gave up at 300; this wait lets it in, and
  // only the x behind it may come out as a key.
  keyboard.wait_input(ms(2000));
  EXPECT_EQ(keys_left(), "x");
}

TEST_F(ProbeTest, NothingIsAskedWhenNothingIsWanted) {
  auto answers = probe_terminal(keyboard, false, false, ms(1000));
  EXPECT_EQ(terminal.output, "");
  EXPECT_FALSE(answers.window.has_value());
  EXPECT_FALSE(answers.utf8.has_value());
}

}  // namespace
