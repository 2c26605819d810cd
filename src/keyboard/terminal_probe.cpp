#include "keyboard/terminal_probe.hpp"

#include <string>

#include "console/escape_sequences.hpp"

namespace {

// Farther than any window reaches, and the largest answer taken as a size.
constexpr int far_corner = 999;
// A character outside ASCII that both readings show: é in UTF-8 is C3 A9,
// which a CP437 terminal shows as two glyphs.
constexpr const char* two_byte_character = "\xc3\xa9";

}  // namespace

ProbeAnswers probe_terminal(KeyboardInput& keyboard, bool ask_window, bool ask_charset,
                            std::chrono::milliseconds wait) {
  ProbeAnswers answers;
  if (!ask_window && !ask_charset) return answers;
  std::string question;
  if (ask_window)
    question += esc::cursor_position(far_corner, far_corner) + esc::report_cursor_position;
  if (ask_charset) {
    question += std::string(esc::cursor_home) + two_byte_character + esc::report_cursor_position;
  }
  auto reports =
      keyboard.ask_terminal(question, (ask_window ? 1 : 0) + (ask_charset ? 1 : 0), wait);
  std::size_t next = 0;
  if (ask_window && next < reports.size()) {
    auto [row, column] = reports[next++];
    if (row >= 1 && row <= far_corner && column >= 1 && column <= far_corner) {
      answers.window = TerminalDevice::WindowSize{column, row};
    }
  }
  if (ask_charset && next < reports.size()) {
    auto [row, column] = reports[next];
    if (row == 1 && column == 2) answers.utf8 = true;
    if (row == 1 && column == 3) answers.utf8 = false;
  }
  return answers;
}
