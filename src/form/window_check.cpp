#include "form/window_check.hpp"

#include <string>

#include "console/escape_sequences.hpp"

namespace {

bool large_enough(TerminalDevice::WindowSize size) {
  return (size.columns == 0 && size.rows == 0) || (size.columns >= 80 && size.rows >= 24);
}

}  // namespace

std::optional<RunEnding> wait_for_large_enough_window(TerminalDevice& device,
                                                      KeyboardInput& keyboard) {
  if (large_enough(device.window_size())) return std::nullopt;
  bool show = true;
  for (;;) {
    auto size = device.window_size();
    if (large_enough(size)) {
      keyboard.discard_queued();  // keys typed meanwhile answer nothing
      return std::nullopt;
    }
    if (show) {
      // Plain output: the screen becomes the form's only once it starts.
      device.write(std::string(esc::cursor_home) + esc::erase_display +
                   "This form needs a window of at least 80 x 24 (this one is " +
                   std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                   "). Make it larger; Ctrl+\\ leaves.");
    }
    // A window change or a stop and continue redraws the screen: say it again.
    show = keyboard.wait_input(std::chrono::milliseconds(500));
    try {
      keyboard.check_break();
    } catch (const RunInterrupted& interrupted) {
      return interrupted.ending;
    }
    if (keyboard.caller_gone()) return RunEnding::hang_up;
  }
}
