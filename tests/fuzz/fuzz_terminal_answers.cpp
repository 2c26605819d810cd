// The start's questions answered by arbitrary input in pieces and with
// pauses, as it arrives over a network: cursor reports of every shape (the
// window's, the character set's, nonsense) among typed letters. A window is
// only ever 2 to 999 each way, and no byte of a report ever reaches an
// answer: the keys, edited as an answer, give exactly the letters typed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keyboard/line_editor.hpp"
#include "loop/run_loop.hpp"
#include "network_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string stream, letters;
  for (std::size_t i = 1; i < size; ++i) {
    std::uint8_t byte = data[i];
    if (byte < 0x40 && i + 1 < size) {
      // A report: rows and columns from the input, some of them no window.
      int row = byte % 64 == 0 ? 1 : byte % 64;
      int column = data[++i];
      stream += "\x1b[" + std::to_string(row * (byte & 1 ? 16 : 1)) + ";" + std::to_string(column) + "R";
    } else {
      char letter = static_cast<char>('a' + byte % 26);
      stream += letter;
      letters += letter;
    }
  }
  FakeTerminal terminal;
  // Pauses shorter than the one that tells a lone Esc from a sequence: a
  // report split by a longer one is an Esc and typed text, as it should be.
  type_as_over_a_network(terminal, reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size(), data[0],
                         90);
  terminal.end_input();
  UnsentDisplay unsent;
  RunLoop loop(terminal, unsent);
  loop.assume_charset((data[0] & 4) ? Charset::cp437 : Charset::utf8, false);
  if (loop.start(data[0] & 1, data[0] & 2)) return 0;
  LineEditor answer;
  auto edit = [&](const std::string& key) {
    Key pressed = key.size() == 1 ? keys::character(static_cast<std::uint8_t>(key[0]))
                                  : keys::extended(static_cast<std::uint8_t>(key[1]));
    answer.apply(pressed);
  };
  try {
    // Until the input has ended and every key is taken.
    for (int pass = 0; pass < 10000 && !loop.caller_gone(); ++pass) {
      for (std::string key; !(key = loop.poll_key()).empty();) edit(key);
      loop.pause_seconds(1);
    }
    for (std::string key; !(key = loop.poll_key()).empty();) edit(key);
  } catch (...) {
    // The end of the input: the run would end here.
  }
  WindowSize window = loop.caller().window;
  if (window.columns < 2 || window.columns > 999 || window.rows < 2 || window.rows > 999) std::abort();
  if (answer.text() != letters.substr(0, LineEditor::max_length)) std::abort();
  return 0;
}
