// Arbitrary input bytes through key decoding, the line editor and the
// screen model: no crash, no undefined behaviour, no answer over 255
// characters, the cursor always on the screen, and the rows above the band
// never changed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keyboard/line_input.hpp"
#include "console/run_ending.hpp"
#include "console/screen.hpp"
#include "network_input.hpp"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeTerminal terminal;
  type_as_over_a_network(terminal, data, size, size ? data[0] : 0, 300);
  terminal.end_input();

  TextConsole console;
  UnsentDisplay unsent;
  KeyboardInput keyboard(terminal, unsent);
  console.clear_viewport();
  // Marks at the corners of the rows above the band, which must never change.
  for (int row : {1, 13}) {
    console.put_cell(row, 1, static_cast<std::uint8_t>('A' + row));
    console.put_cell(row, 80, static_cast<std::uint8_t>('a' + row));
  }
  console.set_viewport(14, 24);

  for (int answer = 0; answer < 64; ++answer) {
    try {
      if (answer % 3 == 2) console.print_text("Years Experience:");
      std::string text = read_line(console, keyboard, answer % 3 == 1 ? "1) " : "");
      check(text.size() <= 255);
      if (answer % 5 == 4) keyboard.poll_key();
    } catch (const RunInterrupted&) {
      break;
    }
    check(console.cursor_row() >= 14 && console.cursor_row() <= 24);
    check(console.cursor_column() >= 1 && console.cursor_column() <= 81);
  }
  check(console.cursor_row() >= 1 && console.cursor_row() <= 25);
  check(console.cursor_column() >= 1 && console.cursor_column() <= 81);
  Screen screen(console, terminal, TerminalDialect{});
  screen.flush();
  check(!terminal.output.empty());
  for (int row = 1; row <= 13; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool marked = row == 1 || row == 13;
      int mark = marked && column == 1 ? 'A' + row : marked && column == 80 ? 'a' + row : ' ';
      check(console.cell(row, column).ch == mark);
    }
  }
  return 0;
}
