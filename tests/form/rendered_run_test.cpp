#include <gtest/gtest.h>

#include "console/cp437.hpp"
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
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& want = model->cell(row, column);
        auto got = emulator.cell(row, column);
        std::string glyph;
        cp437::append_utf8(glyph, want.ch);
        bool blank = want.ch == ' ';
        if (got.glyph != glyph || got.bg != EmulatedTerminal::palette_index(want.bg & 7) ||
            (!blank && got.fg != EmulatedTerminal::palette_index(want.fg & 15))) {
          first_difference = "write " + std::to_string(writes) + " at " + std::to_string(row) + "," +
                             std::to_string(column) + ": " + std::string(bytes);
          return;
        }
      }
    }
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
    KeyboardInput keyboard{terminal, screen};
    TempFolder folder;
    PosixFileMedium medium{folder.fd()};
    auto answers = short_answers();
    if (long_answers) {
      for (std::size_t i = 1; i < answers.size(); i += 2) answers[i] = std::string(70 + i * 9, 'a' + i);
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
    FormIo io{terminal, console, screen, keyboard, medium};
    run_form(io);
    EXPECT_GT(terminal.writes, variant == 2 ? 2 : 30);
    EXPECT_EQ(terminal.first_difference, "") << "variant " << variant;
  }
}

}  // namespace
