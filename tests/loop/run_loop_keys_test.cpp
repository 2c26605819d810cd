// What counts as the caller's key in the run's waits, and what the waits
// at the end of a run drop: the telnet commands that stand for keys are
// keys, what the client says of itself is none; an Esc left at the end of
// the input is still a key; the final prompt drops what comes in its first
// moment; timing marks dropped are answered after the screen.
#include "loop/run_loop.hpp"

#include <gtest/gtest.h>

#include "console/screen.hpp"
#include "support/fake_terminal.hpp"
#include "support/told_display.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Kind = InputEvent::Kind;

TEST(RunLoopKeys, TelnetsKeysEndAPauseAndWhatTheClientSaysOfItselfDoesNot) {
  struct Case {
    const char* name;
    InputEvent event;
    bool ends;
  };
  const Case cases[] = {
      {"Erase Character", InputEvent::of(Kind::erase_character), true},
      {"Erase Line", InputEvent::of(Kind::erase_line), true},
      {"Interrupt Process", InputEvent::of(Kind::interrupt), true},
      {"a window report", InputEvent::window_of({100, 30}), false},
      {"its terminal type", InputEvent::terminal_type_of("XTERM"), false},
      {"a character set agreed", InputEvent::charset_of(Charset::utf8), false},
      {"a timing mark", InputEvent::of(Kind::timing_mark), false},
      {"Are You There", InputEvent::of(Kind::are_you_there), false},
      {"Abort Output's redraw", InputEvent::of(Kind::redraw), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    ASSERT_FALSE(loop.start(false, false).has_value());
    terminal.send_after(ms(200), {c.event});
    auto started = terminal.elapsed();
    loop.pause_seconds(1);
    auto paused = (terminal.elapsed() - started).count();
    if (c.ends) {
      EXPECT_NEAR(static_cast<double>(paused), 200.0, 30.0);
    } else {
      EXPECT_GE(paused, 950);
    }
  }
}

// A character set the client agrees to after the start is used at once,
// before any key.
TEST(RunLoopKeys, ACharacterSetAgreedAfterTheStartIsUsedAtOnce) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLoop loop(terminal, display);
  loop.assume_charset(Charset::cp437, false);
  ASSERT_FALSE(loop.start(false, false).has_value());
  terminal.send_after(ms(10), {InputEvent::charset_of(Charset::utf8)});
  loop.pause_seconds(1);
  ASSERT_FALSE(display.charsets.empty());
  EXPECT_FALSE(display.charsets.back()) << "UTF-8";
  EXPECT_TRUE(loop.caller().charset == Charset::utf8);
}

// A lone ESC that the end of the input leaves is Esc, taken before the
// end of the input ends the run.
TEST(RunLoopKeys, AnEscLeftAtTheEndOfTheInputIsStillAKey) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLoop loop(terminal, display);
  ASSERT_FALSE(loop.start(false, false).has_value());
  terminal.type("\x1b");
  terminal.end_input();
  EXPECT_EQ(loop.wait_key(), keys::escape);
  try {
    loop.wait_key();
    FAIL() << "the end of the input ended the run";
  } catch (const RunInterrupted& ended) {
    EXPECT_EQ(ended.ending, RunEnding::hang_up);
  }
}

// What comes in the final prompt's first moment (a break, a key typed
// ahead) is dropped: only a key pressed after it ends the prompt.
TEST(RunLoopKeys, TheFinalPromptDropsWhatComesInItsFirstMoment) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLoop loop(terminal, display);
  terminal.type_after(ms(100), "\x1c");
  terminal.type_after(ms(100), "k");
  terminal.type_after(ms(800), "j");
  loop.wait_any_press(ms(300));
  EXPECT_NEAR(static_cast<double>(terminal.elapsed().count()), 1000.0, 30.0);
}

// Timing marks among the keys dropped are answered, after the screen as
// it stands then.
TEST(RunLoopKeys, DroppedTimingMarksAreAnsweredAfterTheScreen) {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen(console, terminal, TerminalDialect{});
  RunLoop loop(terminal, screen);
  ASSERT_FALSE(loop.start(false, false).has_value());
  loop.present();
  terminal.output.clear();
  console.locate(1, 1);
  console.print_text("drawn");
  terminal.send_after(ms(0), {InputEvent::data_of("ab"), InputEvent::of(Kind::timing_mark)});
  loop.discard_queued();
  std::size_t drawn = terminal.output.find("drawn");
  std::size_t mark = terminal.output.find("<timing mark>");
  ASSERT_NE(drawn, std::string::npos);
  ASSERT_NE(mark, std::string::npos);
  EXPECT_LT(drawn, mark);
  EXPECT_EQ(terminal.output.find("<timing mark>", mark + 1), std::string::npos) << "answered once";
}

// The start learns the client's terminal type before it asks anything:
// a declared screen reader is asked nothing at all; a client that never
// says whether it tells one is asked after a moment.
TEST(RunLoopKeys, TheStartAsksOnlyOnceTheTerminalTypeIsKnown) {
  struct Case {
    const char* name;
    std::vector<std::string> types;
    bool agreed;
    ms tells_after;
    bool asked;
    ms asked_by;
  } const cases[] = {
      {"a screen reader", {"TINTIN++", "XTERM", "MTTS 335"}, true, ms(300), false, ms(0)},
      {"an ANSI terminal", {"SYNCTERM", "MTTS 271"}, true, ms(300), true, ms(300)},
      {"a client that never answers DO TTYPE", {}, false, ms(5000), true, ms(200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal;
    ToldDisplay display(&terminal);
    RunLoop loop(terminal, display);
    terminal.tell_types_after(c.tells_after, c.types, c.agreed);
    loop.start(true, true);
    EXPECT_EQ(terminal.output.find('\x1b') != std::string::npos, c.asked) << testing::PrintToString(terminal.output);
    if (c.asked) {
      ASSERT_FALSE(terminal.write_times.empty());
      EXPECT_NEAR(static_cast<double>(terminal.write_times.front().count()), static_cast<double>(c.asked_by.count()), 2.0)
          << "the questions, once the type is known";
    }
  }
}

}  // namespace
