#include <gtest/gtest.h>

#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/vterm_screen.hpp"

namespace {

// A terminal that feeds every write to an emulator and checks, after each
// one, that the emulator shows exactly what the model holds.
struct CheckingTerminal : FakeTerminal {
  TextConsole* model = nullptr;
  EmulatedTerminal emulator;
  int writes = 0;
  std::string first_difference;

  void write(std::string_view bytes) override {
    FakeTerminal::write(bytes);
    emulator.feed(bytes);
    ++writes;
    if (!first_difference.empty()) return;
    std::string difference = ::first_difference(*model, emulator);
    if (!difference.empty()) first_difference = "write " + std::to_string(writes) + ": " + difference;
  }
};

TEST(RenderedRun, TheTerminalShowsTheModelAfterEveryWriteOfAWholeRun) {
  // Short answers a key at a time, long ones that wrap, and everything in one
  // piece (as a pasted or network-batched input arrives: many scrolls per write).
  for (int variant = 0; variant < 3; ++variant) {
    bool long_answers = variant == 1;
    CheckingTerminal terminal;
    TextConsole console;
    terminal.model = &console;
    Screen screen{console, terminal, TerminalDialect{}};
    RunLoop loop{terminal, screen};
    TempFolder folder;
    PosixFileMedium medium{folder.fd()};
    auto answers = short_answers();
    if (long_answers) {
      for (std::size_t i = 1; i < answers.size(); i += 2) answers[i] = std::string(70 + i * 9, static_cast<char>('a' + i));
    }
    std::string all;
    for (const auto& text : answers) {
      if (variant == 2) {
        all += text + "\r";
        continue;
      }
      // Typed keys arrive one by one, a moment apart.
      for (char c : text) terminal.type_after(std::chrono::milliseconds(1), std::string(1, c));
      terminal.type_after(std::chrono::milliseconds(1), "\r");
    }
    if (variant == 2) terminal.type(all);
    terminal.type_after(std::chrono::milliseconds(2500), "x");
    FormIo io{built_in_board(), terminal, screen, loop, medium};
    run_form(io, console);
    EXPECT_GT(terminal.writes, variant == 2 ? 2 : 30);
    EXPECT_EQ(terminal.first_difference, "") << "variant " << variant;
  }
}

}  // namespace
