#include "loop/input_queue.hpp"

#include <algorithm>

#include "terminal/escape_wait.hpp"

bool InputQueue::type(std::string_view bytes, Clock::time_point now,
                      std::vector<CursorReport>& reports) {
  decoded_.clear();
  // What was held because it might still become an answer is settled,
  // once its wait is over, by bytes that take it nowhere near one: a lone
  // ESC then is Esc, and what began a report is dropped, never typed.
  if (!bytes.empty() && decoder_.may_become_report() && !decoder_.continues_report(bytes.front()) &&
      now - last_byte_ >= escape_wait::lone_escape) {
    decoder_.expire(decoded_);
  }
  last_byte_ = now;
  decoder_.feed(bytes, decoded_);
  bool key = open();
  for (const KeyEvent& event : decoded_) {
    switch (event.kind) {
      case KeyEvent::Kind::key:
        queue(event.key);
        key = true;
        break;
      case KeyEvent::Kind::break_key:
        press_break();
        key = true;
        break;
      case KeyEvent::Kind::position_report:
        reports.push_back({event.row, event.column});
        break;
    }
  }
  return key;
}

void InputQueue::push(Key key) { queue(key); }

void InputQueue::push_timing_mark() { items_.push_back({Key{}, true}); }

void InputQueue::queue(Key key) {
  typed_ = true;
  if (!has_room()) {
    overflowed_ = true;
    return;
  }
  items_.push_back({key, false});
}

bool InputQueue::take_overflow() {
  if (!overflowed_ || overflow_told_) return false;
  overflow_told_ = true;
  return true;
}

void InputQueue::press_break() {
  if (!keys_before_break_) keys_before_break_ = items_.size();
}

std::chrono::milliseconds InputQueue::settle(Clock::time_point now, bool input_ended) {
  auto wait = decoder_.waiting();
  if (wait == KeyDecoder::Wait::none) return std::chrono::milliseconds::max();
  // What may still become the answer to an open question is held however
  // long its bytes take: a report is never typed.
  if (decoder_.may_become_report() && !input_ended) return std::chrono::milliseconds::max();
  auto limit =
      wait == KeyDecoder::Wait::escape ? escape_wait::lone_escape : escape_wait::open_sequence;
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_byte_);
  if (waited < limit && !input_ended) return limit - waited;
  decoded_.clear();
  decoder_.expire(decoded_);
  for (const KeyEvent& event : decoded_) queue(event.key);
  return std::chrono::milliseconds::max();
}

bool InputQueue::has_key() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const Item& item) { return !item.timing_mark; });
}

Key InputQueue::take_key() {
  Key key = items_.front().key;
  items_.pop_front();
  overflowed_ = overflow_told_ = false;  // room again: a later stretch is told again
  if (keys_before_break_ > std::size_t{0}) --*keys_before_break_;
  return key;
}

int InputQueue::discard() {
  int marks = static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                             [](const Item& item) { return item.timing_mark; }));
  items_.clear();
  overflowed_ = overflow_told_ = false;
  if (keys_before_break_) keys_before_break_ = 0;
  return marks;
}

bool InputQueue::break_due(bool after_keys) const {
  return keys_before_break_ && (!after_keys || *keys_before_break_ == 0);
}
