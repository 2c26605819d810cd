#include "keyboard/plain_line_input.hpp"

#include <gtest/gtest.h>

#include "loop/run_loop.hpp"
#include "run/run_ending.hpp"
#include "support/fake_terminal.hpp"

namespace {

const PlainLineWords words{"That key does nothing here: type the answer, then Enter",
                           "255 characters at most: the rest was not taken"};

using std::chrono::milliseconds;

// read_plain_line on a plain screen of UTF-8, keys from a scripted terminal.
struct PlainLineInputTest : ::testing::Test {
  FakeTerminal terminal;
  PlainScreen screen{terminal, Charset::utf8};
  RunLoop loop{terminal, screen};

  std::string read(std::string_view prompt = "> ") {
    std::string text = read_plain_line(screen, loop, prompt, words);
    screen.flush();
    return text;
  }
};

const std::string refused_key = "\r\nThat key does nothing here: type the answer, then Enter\r\n";

// What each key does to the answer and what the caller sees of it: only
// characters, backspace-blank-backspace, the bell, words and the line end.
TEST(PlainLineInput, EachEditingKeyAsAPlainTerminalShowsIt) {
  struct Case {
    const char* name;
    std::string typed;
    std::string answer;
    std::string shown;  // after the prompt
  } const cases[] = {
      {"characters and Enter", "abc\r", "abc", "abc\r\n"},
      {"Backspace (08)", "abx\bc\r", "abc", "abx\b \bc\r\n"},
      {"Backspace (7F)", "ab\x7f\r", "a", "ab\b \b\r\n"},
      {"Backspace on nothing", "\b\x7f\r", "", "\r\n"},
      {"Ctrl+U erases the answer", "abc\x15" "d\r", "d", "abc\b \b\b \b\b \bd\r\n"},
      {"Tab to the next multiple of 8", "a\tb\r", "a       b", "a       b\r\n"},
      // A refused key is said in words once an answer, the line written
      // again after them; the bell stays.
      {"Ctrl+Z refused", "a\x1a" "b\r", "ab", "a\a" + refused_key + "b\r\n"},
      {"Up and Page Down refused", "a\x1b[A\x1b[6~\r", "a", "a\a" + refused_key + "\r\n"},
      {"Backspace after the words rubs out only what stands on the row", "ab\x1a" "c\b\b\r", "a",
       "ab\a" + refused_key + "c\b \b\r\n"},
      {"Ctrl+R after the words shows the line whole", "ab\x1a" "c\x12\r", "abc",
       "ab\a" + refused_key + "c\r\n> abc\r\n"},
      {"Ctrl+W erases the word before the cursor", "ab cd\x17" "e\r", "ab e", "ab cd\b \b\b \be\r\n"},
      {"Ctrl+W takes the blanks after the word too", "ab c\xc3\xa9  \x17\r", "ab ", "ab c\xc3\xa9  \b \b\b \b\b \b\b \b\r\n"},
      {"Ctrl+W on nothing", "\x17" "a\r", "a", "a\r\n"},
      {"Ctrl+R writes the line again", "ab\x12" "c\r", "abc", "ab\r\n> abc\r\n"},
      {"Left, Home, Delete and Insert do nothing", "ab\x1b[D\x1b[H\x1b[3~\x1b[2~" "c\r", "abc", "abc\r\n"},
      {"Ctrl+A and Ctrl+J show nothing", "a\x01\n" "b\r", "ab", "ab\r\n"},
      {"a letter beyond ASCII", "caf\xc3\xa9\r", "caf\x82", "caf\xc3\xa9\r\n"},
      {"a CP437 glyph below 20h", "\xe2\x99\xa5\r", "\x03", "\xe2\x99\xa5\r\n"},
      // Typed as glyphs (UTF-8), the codes of Ctrl+R and Ctrl+W are characters.
      {"\xe2\x86\x95 is a glyph, not Ctrl+R", "a\xe2\x86\x95\r", "a\x12", "a\xe2\x86\x95\r\n"},
      {"\xe2\x86\xa8 is a glyph, not Ctrl+W", "ab \xe2\x86\xa8\r", "ab \x17", "ab \xe2\x86\xa8\r\n"},
  };
  for (const auto& c : cases) {
    FakeTerminal terminal;
    PlainScreen screen{terminal, Charset::utf8};
    RunLoop loop{terminal, screen};
    terminal.type(c.typed);
    std::string answer = read_plain_line(screen, loop, "> ", words);
    screen.flush();
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(terminal.output, "> " + c.shown) << c.name;
  }
}

TEST_F(PlainLineInputTest, EscErasesTheAnswer) {
  terminal.type("abc\x1b");
  terminal.type_after(milliseconds(500), "d\r");  // a lone Esc, not Alt+D
  EXPECT_EQ(read(), "d");
  EXPECT_EQ(terminal.output, "> abc\b \b\b \b\b \bd\r\n");
}

// A paste past the limit: the first 255 characters taken, one bell for
// the burst, and the limit said once, the answer not written again.
TEST_F(PlainLineInputTest, TheLengthLimitBeepsKeepsTheFirst255AndIsSaidOnce) {
  terminal.type(std::string(300, 'x') + "\r");
  EXPECT_EQ(read(""), std::string(255, 'x'));
  EXPECT_EQ(terminal.output, std::string(255, 'x') + "\a\r\n255 characters at most: the rest was not taken\r\n\r\n");
}

// At the limit, a key no answer takes (Ctrl+Z, which would end the file)
// is said to do nothing, not to be past the limit.
TEST_F(PlainLineInputTest, AKeyNoAnswerTakesIsSaidToDoNothingEvenAtTheLimit) {
  terminal.type(std::string(255, 'x') + "\x1a\r");
  EXPECT_EQ(read(""), std::string(255, 'x'));
  EXPECT_EQ(terminal.output, std::string(255, 'x') + "\a\r\nThat key does nothing here: type the answer, then Enter\r\n\r\n");
}

TEST_F(PlainLineInputTest, CtrlCEndsTheRunWithTheTextLeftShown) {
  terminal.type("ab\x03");
  try {
    read();
    // Without this the test would pass when the read returns normally.
    FAIL() << "Ctrl+C did not end the run";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.ending, RunEnding::break_key);
  }
  // The exception left read() before its own flush, so it is done here.
  screen.flush();
  EXPECT_EQ(terminal.output, "> ab");
}

}  // namespace
