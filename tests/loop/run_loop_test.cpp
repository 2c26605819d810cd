#include "loop/run_loop.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "board/built_in_board.hpp"
#include "console/screen.hpp"
#include "keyboard/line_input.hpp"
#include "support/fake_terminal.hpp"
#include "support/told_display.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Kind = InputEvent::Kind;


// The sign-off's one-second passes: window changes redraw at once but do
// not hurry the pass; a key ends it.
TEST(RunLoop, AWindowChangeRedrawsWithoutEndingThePauseAndAKeyEndsIt) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLoop loop(terminal, display);
  ASSERT_FALSE(loop.start(false, false).has_value());
  auto before = display.windows.size();
  for (int i = 0; i < 5; ++i) terminal.resize_after(ms(100), {100 + i, 30});
  loop.pause_seconds(1);
  EXPECT_EQ(display.windows.size() - before, 5u);
  EXPECT_NEAR(static_cast<double>(terminal.elapsed().count()), 989.0, 230.0) << "the pass kept its full second";
  terminal.type_after(ms(200), "k");
  auto started = terminal.elapsed();
  loop.pause_seconds(1);
  EXPECT_NEAR(static_cast<double>((terminal.elapsed() - started).count()), 200.0, 30.0);
}

// The commands a telnet client sends for keys are those keys, at their
// place among the typed ones: EC erases a character, EL the answer, IP is
// Ctrl+C.
TEST(RunLoop, TelnetCommandsAreTheirKeysAtTheirPlace) {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen(console, terminal, TerminalDialect{});
  RunLoop loop(terminal, screen);
  console.set_viewport(14, 24);
  terminal.type("abc");
  terminal.send_after(ms(0), {InputEvent::of(Kind::erase_character), InputEvent::data_of("d\r")});
  EXPECT_EQ(read_line(console, loop, ""), "abd") << "EC erases one character";
  terminal.type("abc");
  terminal.send_after(ms(0), {InputEvent::of(Kind::erase_line), InputEvent::data_of("ef\r")});
  EXPECT_EQ(read_line(console, loop, ""), "ef") << "EL erases the answer";
  terminal.type("gh");
  terminal.send_after(ms(0), {InputEvent::of(Kind::interrupt)});
  try {
    read_line(console, loop, "");
    FAIL() << "IP ends the answer as Ctrl+C does";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.ending, RunEnding::break_key);
  }
}

// RFC 860: a timing mark is answered once everything before it has been
// done and its output sent: "al", the mark, "X" echoes "al" before the
// answer and "X" after it.
TEST(RunLoop, ATimingMarkIsAnsweredAfterTheOutputOfWhatCameBeforeIt) {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen(console, terminal, TerminalDialect{});
  RunLoop loop(terminal, screen);
  console.clear_viewport();
  console.set_viewport(14, 24);
  terminal.send_after(ms(0), {InputEvent::data_of("al"), InputEvent::of(Kind::timing_mark),
                              InputEvent::data_of("X\r")});
  EXPECT_EQ(read_line(console, loop, ""), "alX");
  std::size_t mark = terminal.output.find("<timing mark>");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_NE(terminal.output.rfind("al", mark), std::string::npos) << "the echo before the answer";
  EXPECT_EQ(terminal.output.find('X'), terminal.output.find("X", mark)) << "and X only after it";
  // A mark among keys that are dropped is answered all the same.
  terminal.send_after(ms(0), {InputEvent::data_of("zz"), InputEvent::of(Kind::timing_mark)});
  loop.discard_queued();
  EXPECT_NE(terminal.output.find("<timing mark>", mark + 1), std::string::npos);
}

// While the form waits for a larger window, whatever ends the caller's
// side ends the wait: nobody is left to make the window larger.
TEST(RunLoop, TheEndOfTheInputWhileTheFormWaitsForALargerWindowEndsTheRun) {
  struct Case {
    const char* name;
    bool hang_up;  // else the input just ends, as a pipe from a board does
  };
  for (const Case& c : {Case{"the input ends", false}, Case{"the caller hangs up", true}}) {
    FakeTerminal terminal;
    terminal.set_window({60, 20});
    TextConsole console;
    Screen screen(console, terminal, TerminalDialect{});
    screen.set_window_words(built_in_board().say(Words::window_small));
    RunLoop loop(terminal, screen);
    terminal.type_after(ms(200), "abc\r");
    if (c.hang_up) {
      terminal.hang_up();
    } else {
      terminal.end_input();
    }
    auto ending = loop.start(true, false);
    if (!ending) {
      ending = loop.wait_while_held();
      EXPECT_NE(terminal.output.find("This form needs a window"), std::string::npos) << c.name;
    }
    ASSERT_TRUE(ending.has_value()) << c.name;
    EXPECT_EQ(*ending, RunEnding::hang_up) << c.name;
  }
}

// A break during the start (telnet IP or BRK, SIGINT) ends the run at once,
// before anything of the form is drawn.
TEST(RunLoop, ABreakDuringTheStartEndsItAtOnce) {
  for (Kind kind : {Kind::break_key, Kind::interrupt}) {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    terminal.send_after(ms(10), {InputEvent::of(kind)});
    auto ending = loop.start(true, true);
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(*ending, RunEnding::break_key);
    EXPECT_LT(terminal.elapsed(), ms(100)) << "at once, not at the end of the start's wait";
  }
}

// A break counts from where it was pressed: a second one later on (a
// caller pressing again) does not move that point past the keys between.
TEST(RunLoop, ASecondBreakLeavesTheFirstWhereItWas) {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen(console, terminal, TerminalDialect{});
  RunLoop loop(terminal, screen);
  console.set_viewport(14, 24);
  terminal.type("ab\x1c" "cd\x1c");
  EXPECT_THROW(read_line(console, loop, ""), RunInterrupted);
  EXPECT_EQ(console.row_text(14).substr(0, 3), "ab ") << "the keys after the first break are not taken";
}


// While the window is too small for the form nothing goes on: no key is
// handed to an answer, the poll finds none, a key does not end a pause.
// Once the window is large enough the keys typed meanwhile count.
TEST(RunLoop, NoKeyIsHandedOutWhileTheWindowIsTooSmall) {
  auto held_loop = [](FakeTerminal& terminal, ToldDisplay& display, RunLoop& loop) {
    terminal.set_window({60, 20});
    ASSERT_FALSE(loop.start(false, false).has_value());
    ASSERT_TRUE(display.held());
  };
  {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    held_loop(terminal, display, loop);
    terminal.type_after(ms(10), "a");
    terminal.resize_after(ms(300), {80, 25});
    EXPECT_EQ(loop.wait_key(), keys::character('a'));
    EXPECT_GE(terminal.elapsed(), ms(310)) << "the wait for a key";
  }
  {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    held_loop(terminal, display, loop);
    terminal.type("a");
    EXPECT_EQ(loop.poll_key(), "") << "the poll";
    terminal.resize_after(ms(0), {80, 25});
    loop.pause_seconds(0);
    EXPECT_EQ(loop.poll_key(), "a");
  }
  {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    held_loop(terminal, display, loop);
    auto started = terminal.elapsed();
    terminal.type_after(ms(100), "a");
    loop.pause_seconds(1);
    EXPECT_GE(terminal.elapsed() - started, ms(950)) << "the pause ran its length";
  }
}

// The final prompt ends at the first key, Ctrl+Break among them, and at
// once when the input ends: nobody is left to press one.
TEST(RunLoop, TheFinalPromptEndsAtAKeyABreakOrTheEndOfTheInput) {
  struct Case {
    const char* name;
    std::function<void(FakeTerminal&)> caller;
  } const cases[] = {
      {"a key", [](FakeTerminal& t) { t.type_after(ms(600), "k"); }},
      {"Ctrl+Break", [](FakeTerminal& t) { t.type_after(ms(600), "\x1c"); }},
      {"the end of the input", [](FakeTerminal& t) {
         t.type_after(ms(600), "");
         t.end_input();
       }},
  };
  for (const auto& c : cases) {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    c.caller(terminal);
    EXPECT_NO_THROW(loop.wait_any_press(ms(300))) << c.name;
    EXPECT_NEAR(static_cast<double>(terminal.elapsed().count()), 600.0, 50.0) << c.name;
  }
}

// A read that took all there was is not followed by another look: a
// steady key costs one wait's read; a line that may hold more is read on.
TEST(RunLoop, AKeyIsOneReadWhereTheLineSaysNothingMoreWaits) {
  for (bool more : {false, true}) {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    ASSERT_FALSE(loop.start(false, false).has_value());
    terminal.tell_more_waiting(more);
    terminal.type_after(ms(10), "k");
    int before = terminal.reads;
    EXPECT_EQ(loop.wait_key(), keys::character('k'));
    EXPECT_EQ(terminal.reads - before, more ? 2 : 1) << more;
  }
}

// While the window is too small for the form, the keys typed meanwhile are
// kept up to a few KiB, the rest dropped with one bell; once the window is
// large enough the kept ones count. The end of the input ends the wait at
// once, whatever is queued.
TEST(RunLoop, KeysTypedAtAWindowTooSmallAreKeptUpToABound) {
  {
    FakeTerminal terminal;
    terminal.set_window({40, 10});
    ToldDisplay display;
    RunLoop loop(terminal, display);
    ASSERT_FALSE(loop.start(false, false).has_value());
    ASSERT_TRUE(display.held());
    for (int i = 0; i < 10; ++i) terminal.type_after(ms(10), std::string(1000, 'a'));
    terminal.resize_after(ms(100), {80, 25});
    EXPECT_FALSE(loop.wait_while_held().has_value());
    EXPECT_EQ(display.bells, 1) << "one bell for the keys dropped";
    int kept = 0;
    while (loop.poll_key() == "a") ++kept;
    EXPECT_EQ(kept, 4096);
  }
  {
    FakeTerminal terminal;
    terminal.set_window({40, 10});
    ToldDisplay display;
    RunLoop loop(terminal, display);
    ASSERT_FALSE(loop.start(false, false).has_value());
    terminal.type_after(ms(10), "abc");
    terminal.type_after(ms(10), "");
    terminal.end_input();
    auto ended = loop.wait_while_held();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, RunEnding::hang_up) << "the keys queued wait for nobody";
    EXPECT_LT(terminal.elapsed(), ms(100));
  }
}

// What the caller's terminal says of itself after the start takes effect
// at once, before any key: a client's MTTS declaration of UTF-8, a late
// answer to the character set's question.
TEST(RunLoop, TheTerminalsDeclarationsAfterTheStartTakeEffectAtOnce) {
  {
    FakeTerminal terminal;
    ToldDisplay display;
    RunLoop loop(terminal, display);
    loop.assume_charset(Charset::cp437, false);
    ASSERT_FALSE(loop.start(false, false).has_value());
    terminal.send_after(ms(10), {InputEvent::terminal_type_of("MTTS 271")});
    loop.pause_seconds(1);
    ASSERT_FALSE(display.charsets.empty());
    EXPECT_FALSE(display.charsets.back()) << "UTF-8, as declared";
    EXPECT_FALSE(loop.caller().charset == Charset::cp437);
    ASSERT_TRUE(loop.caller().declared.has_value());
    EXPECT_EQ(loop.caller().declared->bits, 271);
  }
  {
    FakeTerminal terminal;
    ToldDisplay display(&terminal);
    RunLoop loop(terminal, display);
    loop.assume_charset(Charset::cp437, false);
    terminal.type_after(ms(2000), "\x1b[1;2R");  // the character set's answer, late
    ASSERT_FALSE(loop.start(false, true).has_value());
    EXPECT_TRUE(loop.caller().charset == Charset::cp437) << "no answer within the start";
    loop.pause_seconds(2);
    ASSERT_FALSE(display.charsets.empty());
    EXPECT_FALSE(display.charsets.back()) << "the late answer said UTF-8";
  }
}

// AYT is a question, not a key: asked again and again it ends no pause,
// and the idle limit still runs.
TEST(RunLoop, AreYouThereIsNoKey) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLimits limits;
  limits.idle = std::chrono::seconds(3);
  RunLoop loop(terminal, display, limits);
  ASSERT_FALSE(loop.start(false, false).has_value());
  for (int i = 0; i < 8; ++i) terminal.send_after(ms(400), {InputEvent::of(Kind::are_you_there)});
  auto started = terminal.elapsed();
  loop.pause_seconds(1);
  EXPECT_GE(terminal.elapsed() - started, ms(950)) << "the pause ran its length";
  try {
    loop.wait_key();
    FAIL() << "the idle limit ended the wait";
  } catch (const RunInterrupted& ended) {
    EXPECT_EQ(ended.ending, RunEnding::idle_limit);
    EXPECT_NEAR(static_cast<double>(terminal.elapsed().count()), 3000.0, 50.0);
  }
}

// After the start a telnet IP is the caller's Ctrl+C, a key like any other
// (the sign-off's poll takes it); during the start it breaks off the run.
TEST(RunLoop, AfterTheStartATelnetInterruptIsCtrlC) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLoop loop(terminal, display);
  ASSERT_FALSE(loop.start(false, false).has_value());
  terminal.send_after(ms(0), {InputEvent::of(Kind::interrupt)});
  loop.pause_seconds(0);
  EXPECT_EQ(loop.poll_key(), "\x03");
  EXPECT_NO_THROW(loop.check_break()) << "no break pressed";
}

// Every wait lets time pass: a wait for a key that comes after two
// seconds, with a limit and its warning ahead, reads a few times a second
// (the fake terminal fails a wait that reads without waiting).
TEST(RunLoop, AWaitNeverSpins) {
  FakeTerminal terminal;
  ToldDisplay display;
  RunLimits limits;
  limits.time_left = std::chrono::seconds(90);
  limits.idle = std::chrono::seconds(80);
  RunLoop loop(terminal, display, limits);
  ASSERT_FALSE(loop.start(false, false).has_value());
  terminal.type_after(ms(2000), "\x1b");
  terminal.type_after(ms(150), "x");
  EXPECT_EQ(loop.wait_key(), keys::escape);
  EXPECT_EQ(loop.wait_key(), keys::character('x'));
  terminal.type_after(ms(30500), "y");  // past the idle limit's warning, at 40 s
  EXPECT_EQ(loop.wait_key(), keys::character('y'));
  EXPECT_EQ(loop.poll_key(), "");
}

}  // namespace
