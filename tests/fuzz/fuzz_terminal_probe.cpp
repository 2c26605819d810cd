// Arbitrary bytes as the terminal's answer to the start's questions, in
// pieces and with pauses: the probe never takes nonsense for a size (only 1
// to 999 each way) or a character set, and every byte that is not an
// answer stays input: the keys after the probe are never more than the
// bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keyboard/terminal_probe.hpp"
#include "network_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FakeTerminal terminal;
  type_as_over_a_network(terminal, data + 1, size - 1, data[0], 400);
  terminal.end_input();
  UnsentDisplay unsent;
  KeyboardInput keyboard(terminal, unsent);
  auto answers = probe_terminal(keyboard, data[0] & 1, data[0] & 2, std::chrono::milliseconds(1000));
  if (answers.window && (answers.window->columns < 1 || answers.window->columns > 999 ||
                         answers.window->rows < 1 || answers.window->rows > 999)) {
    std::abort();
  }
  if (answers.window && !(data[0] & 1)) std::abort();
  if (answers.utf8 && !(data[0] & 2)) std::abort();
  std::size_t keys = 0;
  try {
    while (!keyboard.poll_key().empty()) ++keys;
  } catch (...) {
    // The break key or the end of the input: the run would end here.
  }
  if (keys > size) std::abort();
  return 0;
}
