// Arbitrary input bytes through key decoding, the line editor and the
// screen model: no crash, no undefined behaviour, no answer over 255
// characters, the cursor always on the screen, and the rows above the band
// never changed.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "keyboard/line_input.hpp"
#include "loop/run_loop.hpp"
#include "run/run_ending.hpp"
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
  RunLoop loop(terminal, unsent);
  console.clear_viewport();
  // Marks at the corners of the rows above the band, which must never change.
  for (int row : {1, 13}) {
    console.put_cell(row, 1, static_cast<std::uint8_t>('A' + row));
    console.put_cell(row, 80, static_cast<std::uint8_t>('a' + row));
  }
  console.set_viewport(14, 24);
  std::array<Cell, 13 * TextConsole::columns> above_the_band;
  std::memcpy(above_the_band.data(), &console.cell(1, 1), sizeof above_the_band);

  for (int answer = 0; answer < 64; ++answer) {
    try {
      if (answer % 3 == 2) console.print_text("Years Experience:");
      std::string text = read_line(console, loop, answer % 3 == 1 ? "1) " : "");
      check(text.size() <= 255);
      if (answer % 5 == 4) loop.poll_key();
    } catch (const RunInterrupted&) {
      break;
    }
    check(console.cursor_row() >= 14 && console.cursor_row() <= 24);
    check(console.cursor_column() >= 1 && console.cursor_column() <= 81);
  }
  check(console.cursor_row() >= 1 && console.cursor_row() <= 25);
  check(console.cursor_column() >= 1 && console.cursor_column() <= 81);
  check(std::memcmp(above_the_band.data(), &console.cell(1, 1), sizeof above_the_band) == 0);
  return 0;
}
