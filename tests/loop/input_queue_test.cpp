#include "loop/input_queue.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ms = std::chrono::milliseconds;
using Clock = InputQueue::Clock;
const Clock::time_point t0{};

// What the queue holds, front to back: "a b <mark> Esc"; keys other than
// characters by their scan code.
std::string items(InputQueue queue) {
  std::string out;
  while (!queue.empty()) {
    if (!out.empty()) out += ' ';
    if (queue.mark_in_front()) {
      queue.take_mark();
      out += "<mark>";
      continue;
    }
    Key key = queue.take_key();
    if (key == keys::escape) {
      out += "Esc";
    } else if (key.is_character()) {
      out += static_cast<char>(key.ascii);
    } else {
      out += "#" + std::to_string(key.scan);
    }
  }
  return out;
}

// Bytes at their times, then a settle at the time given: what the queue holds.
TEST(InputQueue, KeysComeInOrderAndAnEscapeWaitsForItsRestInVirtualTime) {
  struct Case {
    const char* name;
    std::function<void(InputQueue&, std::vector<InputQueue::CursorReport>&)> input;
    ms settle_at;
    std::string held;
  } const cases[] = {
      {"typed keys", [](InputQueue& q, auto& r) { q.type("ab", t0, r); }, ms(0), "a b"},
      {"a lone ESC before its wait is over", [](InputQueue& q, auto& r) { q.type("\x1b", t0, r); }, ms(99), ""},
      {"a lone ESC after it", [](InputQueue& q, auto& r) { q.type("\x1b", t0, r); }, ms(100), "Esc"},
      {"its rest a moment later", [](InputQueue& q, auto& r) {
         q.type("\x1b", t0, r);
         q.type("[A", t0 + ms(60), r);
       }, ms(200), "#72"},
      {"a telnet command's key and a timing mark at their place", [](InputQueue& q, auto& r) {
         q.type("a", t0, r);
         q.push_timing_mark();
         q.push(keys::backspace);
       }, ms(0), "a <mark> \x08"},
  };
  for (const auto& c : cases) {
    InputQueue queue;
    std::vector<InputQueue::CursorReport> reports;
    c.input(queue, reports);
    queue.settle(t0 + c.settle_at, false);
    EXPECT_EQ(items(queue), c.held) << c.name;
  }
  InputQueue later;
  std::vector<InputQueue::CursorReport> reports;
  later.type("x", t0, reports);
  later.type("\x1b", t0 + ms(1000), reports);
  EXPECT_EQ(later.settle(t0 + ms(1050), false), ms(50)) << "an ESC waits from when it came";
  EXPECT_EQ(items(later), "x");

  InputQueue ended;
  ended.type("\x1b", t0, reports);
  EXPECT_EQ(ended.settle(t0 + ms(40), false), ms(60)) << "how long until it falls due";
  ended.settle(t0 + ms(40), true);
  EXPECT_EQ(items(ended), "Esc") << "once the input ended nothing more can follow it";
}

// While a question is open, a cursor report is handed back and never a
// key; a break counts once the keys before it are taken, a second one
// changes nothing.
TEST(InputQueue, ReportsAreHandedBackAndABreakCountsAfterTheKeysBeforeIt) {
  InputQueue queue;
  std::vector<InputQueue::CursorReport> reports;
  queue.set_reports_awaited(true);
  EXPECT_TRUE(queue.type("x\x1b[25;80Ry", t0, reports));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].row, 25);
  EXPECT_EQ(reports[0].column, 80);
  EXPECT_EQ(items(queue), "x y");

  InputQueue broken;
  broken.type("ab\x1c" "cd\x1c", t0, reports);
  EXPECT_TRUE(broken.break_due(false));
  EXPECT_FALSE(broken.break_due(true));
  broken.take_key();
  EXPECT_FALSE(broken.break_due(true));
  broken.take_key();
  EXPECT_TRUE(broken.break_due(true)) << "after a and b, not after c and d";
  broken.push_timing_mark();
  EXPECT_EQ(broken.discard(), 1) << "the mark dropped is still to be answered";
  EXPECT_TRUE(broken.break_due(true));

  // A break with nothing before it is due at once, and stays so whatever
  // is typed after it and taken; it is a key of its own.
  InputQueue first;
  EXPECT_TRUE(first.type("\x1c", t0, reports));
  first.type("z", t0, reports);
  first.take_key();
  EXPECT_TRUE(first.break_due(true));
  InputQueue none;
  none.type("q", t0, reports);
  none.discard();
  EXPECT_FALSE(none.break_pressed()) << "dropping keys presses no break";
}

// While a question to the terminal is open, what may still become its
// answer is held however long its bytes take to come, and is never typed;
// what can no longer be one, or once the question closed, becomes keys.
TEST(InputQueue, AReportIsHeldHoweverLongItsBytesTakeAndNeverTyped) {
  std::vector<InputQueue::CursorReport> reports;
  InputQueue split;
  split.set_reports_awaited(true);
  split.type("\x1b", t0, reports);
  EXPECT_EQ(split.settle(t0 + ms(600), false), ms::max());
  split.type("[30;100R", t0 + ms(600), reports);
  EXPECT_EQ(items(split), "");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].column, 100);

  InputQueue trickled;
  trickled.set_reports_awaited(true);
  std::string report = "\x1b[25;80R";
  for (std::size_t i = 0; i < report.size(); ++i) {
    trickled.type(report.substr(i, 1), t0 + ms(300) * static_cast<int>(i), reports);
    trickled.settle(t0 + ms(300) * static_cast<int>(i) + ms(299), false);
  }
  EXPECT_EQ(items(trickled), "") << "a byte every 300 ms";
  EXPECT_EQ(reports.size(), 2u);

  InputQueue not_one;
  not_one.set_reports_awaited(true);
  not_one.type("\x1b[1;2;", t0, reports);  // no report has three numbers
  EXPECT_EQ(not_one.settle(t0 + ms(500), false), ms(500)) << "given up as any open sequence is";

  // A lone ESC held while an answer is due is Esc once a key that takes it
  // nowhere near one comes after its wait, not an Alt chord with that key;
  // what began a report and is broken off is dropped, never typed.
  InputQueue held_escape;
  held_escape.set_reports_awaited(true);
  held_escape.type("\x1b", t0, reports);
  held_escape.settle(t0 + ms(3000), false);
  held_escape.type("x", t0 + ms(3000), reports);
  EXPECT_EQ(items(held_escape), "Esc x");
  InputQueue broken_off;
  broken_off.set_reports_awaited(true);
  broken_off.type("\x1b[12;4", t0, reports);
  broken_off.type("y", t0 + ms(3000), reports);
  EXPECT_EQ(items(broken_off), "y");
  InputQueue quick;
  quick.set_reports_awaited(true);
  quick.type("\x1b", t0, reports);
  quick.type("b", t0 + ms(20), reports);
  EXPECT_EQ(items(quick), "#48") << "ESC and a key at once are still Alt and the key";

  InputQueue closed;
  closed.set_reports_awaited(true);
  closed.type("\x1b", t0, reports);
  closed.settle(t0 + ms(5000), false);
  closed.set_reports_awaited(false);  // the question closed
  closed.settle(t0 + ms(5001), false);
  EXPECT_EQ(items(closed), "Esc");
}

// The queue holds keys up to its bound; one past it is dropped, and said
// once for each stretch of dropped keys (again once a key was taken).
TEST(InputQueue, KeysPastTheBoundAreDroppedAndSaidOnce) {
  InputQueue queue;
  std::vector<InputQueue::CursorReport> reports;
  queue.set_bound(3);
  queue.type("abcde", Clock::time_point{}, reports);
  EXPECT_TRUE(queue.take_overflow());
  EXPECT_FALSE(queue.take_overflow()) << "said once";
  queue.push(keys::tab);
  EXPECT_FALSE(queue.take_overflow()) << "the same stretch";
  EXPECT_EQ(queue.take_key(), keys::character('a'));
  queue.type("xy", Clock::time_point{}, reports);
  EXPECT_TRUE(queue.take_overflow()) << "a new stretch, once there was room";
  std::string kept;
  while (queue.has_key()) kept += static_cast<char>(queue.take_key().ascii);
  EXPECT_EQ(kept, "bcx");
  queue.set_bound(64);
  queue.type("z", Clock::time_point{}, reports);
  EXPECT_FALSE(queue.take_overflow());
  EXPECT_EQ(queue.take_key(), keys::character('z'));
  // Dropped keys are told again after the queue was emptied.
  queue.set_bound(1);
  queue.type("ab", Clock::time_point{}, reports);
  EXPECT_TRUE(queue.take_overflow());
  queue.discard();
  queue.type("cd", Clock::time_point{}, reports);
  EXPECT_TRUE(queue.take_overflow()) << "a new stretch after the queue was dropped";

  // Unless told otherwise, the queue holds 64 KiB of keys.
  InputQueue full;
  full.type(std::string(64 * 1024, 'k'), Clock::time_point{}, reports);
  EXPECT_FALSE(full.take_overflow());
  full.type("k", Clock::time_point{}, reports);
  EXPECT_TRUE(full.take_overflow());
}

}  // namespace
