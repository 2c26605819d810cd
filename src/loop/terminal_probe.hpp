#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "terminal/charset.hpp"
#include "terminal/window_size.hpp"

// What the caller's terminal is, as the start finds it out and as later
// reports keep telling: its window (each side as the system or the client
// reports it, else as the window question measured it, else 80 or 25) and
// its character set, from the best source there is: given by the sysop,
// else agreed by telnet's CHARSET, else declared by the client (MTTS),
// else found by the terminal's answer, else the fallback a caller of its
// kind most likely has. The
// questions are asked by cursor position reports and each answer is taken
// by its shape, never by the order the answers come in (questions.hpp); a
// question stays open a while for a late answer. Nothing here reads a
// clock or a device: the time is passed in, the questions' bytes handed
// out.
class TerminalProbe {
 public:
  using Clock = std::chrono::steady_clock;

  // The character set until the terminal says otherwise, or for good.
  void assume(Charset charset, bool fixed);
  // The character set the telnet client agreed to.
  void charset_agreed(Charset charset) { take_charset(charset, Source::agreed); }
  // The client declared a UTF-8 terminal.
  void charset_declared_utf8() { take_charset(Charset::utf8, Source::declared); }
  // The questions wanted of `window` and `charset` that are still worth
  // asking (the window only while it is not reported whole, the character
  // set only while it is not fixed), opened at `now`; their bytes.
  std::string ask(bool window, bool charset, Clock::time_point now);
  // The window as the system or the client reports it; a side of 0 is unknown.
  void report_window(WindowSize reported) { reported_ = reported; }
  // A cursor report at `now`: true when it answered an open question.
  bool answer(int row, int column, Clock::time_point now);
  // Questions open too long are closed: a report after that is no answer.
  void expire(Clock::time_point now);

  // A question's answer has not come yet, whether the question is still
  // open or not: whatever the terminal sends that may still become it is
  // no key, however long its bytes take.
  bool answers_due() const { return answers_due_ > 0; }
  // Every question asked has its answer, and the window is known whole
  // where it was asked for.
  bool answered() const {
    return (!window_asked_ || reported_.whole()) && !charset_asked_ && !repeat_asked_;
  }
  bool window_asked() const { return window_asked_.has_value(); }
  bool window_reported_whole() const { return reported_.whole(); }

  WindowSize window() const;
  Charset charset() const { return charset_; }
  // The terminal repeats a character by REP: a UTF-8 one whose answer to
  // the repeat question said so. Asked once, with the start's other
  // questions, never on its own: it costs no round trip of its own.
  bool repeats() const { return repeats_answer_.value_or(false) && charset_ == Charset::utf8; }
  // What was found changed since last asked: true once for each change.
  bool take_window_change();
  bool take_charset_change();

 private:
  // Where the character set comes from, the better ones last.
  enum class Source { fallback, answer, declared, agreed, given };
  void take_charset(Charset charset, Source source);

  Charset charset_ = Charset::utf8;
  bool charset_changed_ = false;
  WindowSize told_window_{};
  Source source_ = Source::fallback;
  WindowSize reported_{};
  WindowSize measured_{};
  std::optional<Clock::time_point> window_asked_;
  std::optional<Clock::time_point> charset_asked_;
  std::optional<Clock::time_point> repeat_asked_;
  bool repeat_questioned_ = false;
  std::optional<bool> repeats_answer_;
  int answers_due_ = 0;  // questions asked whose report has not come
};
