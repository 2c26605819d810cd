#include "form/window_check.hpp"

std::optional<RunEnding> wait_for_large_enough_window(Display& display, KeyboardInput& keyboard) {
  display.redraw();  // says so when the window is too small
  if (!display.held()) return std::nullopt;
  for (;;) {
    // A window change or a stop and continue has the display look again.
    keyboard.wait_input(std::chrono::milliseconds(500));
    try {
      keyboard.check_break();
    } catch (const RunInterrupted& interrupted) {
      return interrupted.ending;
    }
    if (keyboard.caller_gone()) return RunEnding::hang_up;
    if (!display.held()) {
      keyboard.discard_queued();  // keys typed meanwhile answer nothing
      return std::nullopt;
    }
  }
}
