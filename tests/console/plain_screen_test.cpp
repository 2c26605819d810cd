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
