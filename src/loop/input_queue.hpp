#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "keyboard/key_decoder.hpp"

// The caller's keys in the order they came: typed bytes made keys once,
// through the key decoder, the keys telnet's commands stand for, and the
// timing marks among them, each to be answered once every key before it
// has been taken; and where a break was pressed, which counts once the
// keys before it are taken. A cursor report the decoder finds is no key:
// it is handed back. The queue holds at most its bound of keys (a small
// one while the form waits for a larger window, when nothing takes them):
// a key past it is dropped, and counted. Nothing here reads a clock: the
// time is passed in.
class InputQueue {
 public:
  using Clock = std::chrono::steady_clock;

  struct CursorReport {
    int row;
    int column;
  };

  // Bytes typed at `now`; the cursor reports among them are appended to
  // `reports`. True when a key, a break or the start of a sequence came.
  bool type(std::string_view bytes, Clock::time_point now, std::vector<CursorReport>& reports);
  void push(Key key);  // a key a telnet command stands for
  // How many keys the queue holds at most from now on.
  void set_bound(std::size_t most) { bound_ = most; }
  // Keys were dropped past the bound since the queue was last taken from:
  // true once for each such stretch.
  bool take_overflow();
  void push_timing_mark();
  // A break, counting once the keys queued now are taken; a second one
  // before then changes nothing.
  void press_break();

  // A lone ESC or an open sequence whose wait is over at `now` (or all of
  // them, once the input has ended) is settled: the ESC becomes Esc, an
  // unfinished sequence is dropped; but what may still become a cursor
  // report while one is awaited is held, whatever the wait. How long until
  // the next one falls due; the longest duration when nothing is open.
  std::chrono::milliseconds settle(Clock::time_point now, bool input_ended);
  // Something typed may still become a key or a report.
  bool open() const { return decoder_.waiting() != KeyDecoder::Wait::none; }
  // While a question to the cursor is open, CSI row ; column R is its answer.
  void set_reports_awaited(bool awaited) { decoder_.set_reports_awaited(awaited); }
  void set_charset(Charset charset) { decoder_.set_charset(charset); }

  bool has_key() const;  // a key waits (a timing mark is none)
  bool empty() const { return items_.empty(); }
  bool mark_in_front() const { return !items_.empty() && items_.front().timing_mark; }
  // The oldest item, which must be a key (a mark is taken the same way,
  // its key unused).
  Key take_key();
  void take_mark() { take_key(); }
  // Every item dropped (a break already pressed counts at once); how many
  // timing marks were among them, to be answered all the same.
  int discard();

  // A break was pressed, and every key before it is taken (`after_keys`),
  // or it counts whatever is queued.
  bool break_due(bool after_keys) const;
  bool break_pressed() const { return keys_before_break_.has_value(); }
  void clear_break() { keys_before_break_.reset(); }
  // A key came since the start: the caller is there.
  bool typed() const { return typed_; }

 private:
  struct Item {
    Key key;
    bool timing_mark;
  };
  void queue(Key key);
  bool has_room() const { return items_.size() < bound_; }

  KeyDecoder decoder_;
  std::deque<Item> items_;
  std::vector<KeyEvent> decoded_;  // one call's, kept to spare an allocation per call
  std::optional<std::size_t> keys_before_break_;
  Clock::time_point last_byte_{};
  bool typed_ = false;
  std::size_t bound_ = std::size_t{64} * 1024;
  bool overflowed_ = false;  // keys were dropped since the queue was last taken from
  bool overflow_told_ = false;
};
