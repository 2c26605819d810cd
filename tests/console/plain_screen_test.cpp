#include "console/plain_screen.hpp"

#include <gtest/gtest.h>

#include "support/fake_terminal.hpp"

namespace {

// A CP437 terminal is sent the bytes themselves, and a glyph below 20h as
// a small square (the byte would act, not show).
TEST(PlainScreen, ACp437TerminalGetsTheBytesAndNoControlByteOfAnAnswer) {
  FakeTerminal terminal;
  PlainScreen screen{terminal, Charset::cp437};
  screen.write("caf\x82 \x03\x07\x08\r\n");
  screen.bell();
  screen.flush();
  EXPECT_EQ(terminal.output, "caf\x82 \xfe\xfe\xfe\r\n\a");
}

// A notice (a limit's warning) goes on a line of its own, and the line
// being typed is written again below it.
TEST(PlainScreen, ANoticeGoesOnALineOfItsOwnAndTheTypedLineFollows) {
  FakeTerminal terminal;
  PlainScreen screen{terminal, Charset::utf8};
  screen.write("Real Name: Jo");
  screen.erase_last();
  screen.notice("One minute left.");
  screen.notice("");  // clearing it writes nothing
  screen.write("e\r\n");
  screen.notice("One minute left.");
  screen.flush();
  EXPECT_EQ(terminal.output,
            "Real Name: Jo\b \b\r\nOne minute left.\r\nReal Name: Je\r\nOne minute left.\r\n");
  EXPECT_TRUE(screen.at_line_start());
}

// A prompt is told to the client (a Go Ahead, where it wants them) once,
// after the bytes it ends: not at every flush.
TEST(PlainScreen, APromptIsToldOnceAfterItsBytes) {
  FakeTerminal terminal;
  PlainScreen screen{terminal, Charset::utf8};
  screen.write("Handle: ");
  screen.flush();
  EXPECT_TRUE(terminal.go_aheads.empty()) << "no prompt yet";
  screen.prompt();
  screen.flush();
  EXPECT_EQ(terminal.go_aheads, std::vector<std::size_t>{8});
  screen.write("x");
  screen.flush();
  EXPECT_EQ(terminal.go_aheads.size(), 1u);
}

}  // namespace

namespace {

// A bell each flush at most, and one again after it; a character rubbed out
// on the row it was typed on, after a new line or after words said aside.
TEST(PlainScreen, ABellAFlushAndRubbingOutOnTheRowTypedOn) {
  FakeTerminal terminal;
  PlainScreen screen{terminal, Charset::utf8};
  screen.bell();
  screen.bell();
  screen.flush();
  screen.bell();
  screen.flush();
  EXPECT_EQ(terminal.output, "\a\a") << "once a flush, and again at the next";
  terminal.output.clear();
  screen.write("x\rc");
  screen.erase_last();
  screen.flush();
  EXPECT_EQ(terminal.output, "x\rc\b \b") << "the row begins again at a CR";
  terminal.output.clear();
  screen.write("\r\nabc");
  screen.say_aside("(aside)");
  screen.erase_last();  // the c, on the row above: gone from the line, not rubbed out here
  screen.write("d");
  screen.erase_last();  // the d, typed on this row
  screen.flush();
  EXPECT_EQ(terminal.output.substr(terminal.output.size() - 4), "d\b \b") << terminal.output;
}

}  // namespace
