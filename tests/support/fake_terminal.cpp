#include "support/fake_terminal.hpp"

#include <stdexcept>

void FakeTerminal::read(std::chrono::milliseconds timeout, std::vector<InputEvent>& events) {
  ++reads;
  // A wait that reads again and again without letting time pass spins on a
  // real line, taking a whole core: a fault, told at once.
  if (timeout.count() > 0 || break_ || (!input_.empty() && input_.front().delay.count() == 0)) {
    reads_at_the_same_time_ = 0;
  } else if (++reads_at_the_same_time_ > 10000) {
    throw std::runtime_error("read 10,000 times without waiting: a wait that spins");
  }
  if (break_) {
    break_ = false;
    events.push_back(InputEvent::of(InputEvent::Kind::break_key));
    return;
  }
  if (!input_.empty()) {
    Chunk& next = input_.front();
    if (next.delay > timeout) {
      next.delay -= timeout;
      now_ += timeout;
      return;
    }
    now_ += next.delay;
    for (auto& event : next.events) events.push_back(std::move(event));
    if (next.then) next.then();
    input_.pop_front();
    return;
  }
  if (end_after_input_ && !end_told_) {
    end_told_ = true;
    events.push_back(InputEvent::of(InputEvent::Kind::end_of_input));
    return;
  }
  // A run that keeps reading an input that has ended, or one that waits for
  // nothing, waits for ever on a real line: a fault, told at once rather
  // than by the test's time limit.
  if (end_told_ && ++reads_after_end_ > 100000) {
    throw std::runtime_error("still reading 100,000 times after the input ended");
  }
  now_ += timeout;
  // A run that waits for input no script will give is a fault of the test or the program.
  if (now_ - Clock::time_point{} > std::chrono::hours(1)) {
    throw std::runtime_error("waited an hour for input that never comes");
  }
}
