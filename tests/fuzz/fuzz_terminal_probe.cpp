// Arbitrary bytes as the terminal's answer to the start's questions, in
// pieces and with pauses: the probe never takes nonsense for a size (only 1
// to 999 each way) or a character set, and every byte that is not an
// answer stays input: the keys after the probe are never more than the
// bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/display.hpp"
#include "keyboard/terminal_probe.hpp"
#include "support/fake_terminal.hpp"

namespace {

struct UnsentDisplay : Display {
  void flush() override {}
  void redraw() override {}
  void bell() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FakeTerminal terminal;
  std::uint32_t state = data[0];
  for (std::size_t at = 1; at < size;) {
    state = state * 1103515245u + 12345u;
    std::size_t length = std::min<std::size_t>(1 + (state >> 16) % 16, size - at);
    auto delay = std::chrono::milliseconds((state >> 8) % 4 == 0 ? (state >> 20) % 400 : 0);
    terminal.type_after(delay, std::string(reinterpret_cast<const char*>(data + at), length));
    at += length;
  }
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
