/*
 * Feeds LineEndings scripted reads with made-up times and compares all the bytes it puts out. On a
 * pipe a lone LF counts as Enter, while on a terminal it stays LF unless it follows a CR closely.
 */
#include "connection/line_endings.hpp"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// Each case: reads with the time since the one before, on a terminal or a
// pipe, and the bytes the decoder gets.
TEST(LineEndings, EachLineEndIsOneCrAndACtrlJTypedLaterStaysLf) {
  struct Read {
    milliseconds after;
    std::string bytes;
  };
  struct Case {
    const char* name;
    bool terminal;
    std::vector<Read> reads;
    std::string out;
  };
  // Strings that hold a NUL are given their length, since a plain literal would end there. The 40
  // ms and 400 ms gaps lie on either side of the terminal's limit: the first LF belongs to the CR
  // before it, the second is a key of its own.
  const Case cases[] = {
      {"CR LF and CR NUL from a telnet client", false, {{milliseconds(0), std::string("a\r\nb\r\0c\r", 8)}}, "a\rb\rc\r"},
      {"a lone LF ends a line on a pipe", false, {{milliseconds(0), "a\nb\n"}}, "a\rb\r"},
      {"on a pipe the LF may come much later", false, {{milliseconds(0), "a\r"}, {milliseconds(900), "\nb"}}, "a\rb"},
      {"CR LF in one read from a terminal", true, {{milliseconds(0), "a\r\n"}}, "a\r"},
      {"CR and LF split across reads close together", true, {{milliseconds(0), "a\r"}, {milliseconds(40), "\n"}}, "a\r"},
      {"Ctrl+J typed long after Enter", true, {{milliseconds(0), "a\r"}, {milliseconds(400), "\nb"}}, "a\r\nb"},
      {"Ctrl+J alone on a terminal", true, {{milliseconds(0), "a\nb"}}, "a\nb"},
      {"two Enters in a row", true, {{milliseconds(0), "\r\r\n"}}, "\r\r"},
      {"a CR, a lone LF and a CR on a pipe are three Enters", false, {{milliseconds(0), "mixed\rgroups\ncopier\r"}},
       "mixed\rgroups\rcopier\r"},
  };
  for (const auto& c : cases) {
    // The decoder is told whether a lone LF ends a line, which is the opposite of being a
    // terminal.
    LineEndings line_endings(!c.terminal);
    LineEndings::Clock::time_point now{};
    std::string out;
    for (const auto& read : c.reads) {
      // The gaps add up on a clock the test moves itself, so no case has to wait. One decoder
      // serves all reads of a case, because a CR at the end of one read decides what an LF in the
      // next means.
      now += read.after;
      line_endings.feed(read.bytes, now, out);
    }
    EXPECT_EQ(out, c.out) << c.name;
  }
}

}  // namespace
