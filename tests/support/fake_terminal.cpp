#include "support/fake_terminal.hpp"

std::string FakeTerminal::read(std::chrono::milliseconds timeout) {
  if (!input_.empty()) {
    std::string chunk = std::move(input_.front());
    input_.pop_front();
    return chunk;
  }
  if (end_after_input_) {
    end_of_input_ = true;
    return {};
  }
  // Nothing will ever come: a wait that would block forever is a test fault.
  now_ += timeout;
  waited += timeout;
  if (waited > std::chrono::hours(1)) throw std::runtime_error("FakeTerminal: waited for input that never comes");
  return {};
}

bool FakeTerminal::take_break() {
  bool pressed = break_;
  break_ = false;
  return pressed;
}
