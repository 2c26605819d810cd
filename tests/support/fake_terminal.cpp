#include "support/fake_terminal.hpp"

#include <stdexcept>

std::string FakeTerminal::read(std::chrono::milliseconds timeout) {
  if (!input_.empty()) {
    Chunk& next = input_.front();
    if (next.delay > timeout) {
      next.delay -= timeout;
      now_ += timeout;
      return {};
    }
    now_ += next.delay;
    std::string bytes = std::move(next.bytes);
    redraw_ = redraw_ || next.redraw;
    input_.pop_front();
    return bytes;
  }
  if (end_after_input_) {
    // A run that keeps reading an input that has ended waits for ever on a
    // real line: a fault, told at once rather than by the test's time limit.
    if (end_of_input_ && ++reads_after_end_ > 100000) {
      throw std::runtime_error("still reading 100,000 times after the input ended");
    }
    end_of_input_ = true;
    return {};
  }
  now_ += timeout;
  // A run that waits for input no script will give is a fault of the test or the program.
  if (now_ - Clock::time_point{} > std::chrono::hours(1)) {
    throw std::runtime_error("waited an hour for input that never comes");
  }
  return {};
}

bool FakeTerminal::take_break() {
  bool pressed = break_;
  break_ = false;
  return pressed;
}
