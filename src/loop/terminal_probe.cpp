/*
 * Keeps what is known of the caller's terminal and turns cursor reports into it. ask opens
 * questions and hands out their bytes, answer gives a report to the first open question whose
 * shape it fits, and expire closes those left open too long. A changed character set stays flagged
 * until it is fetched; a changed window is found by comparing it with the one last told.
 */
#include "loop/terminal_probe.hpp"

#include "loop/terminal_questions.hpp"

namespace {

constexpr WindowSize standard_window{80, 25};

}  // namespace

// Sets the source outright, without the ranking of take_charset: a fixed set becomes `given`,
// which no other source outranks.
void TerminalProbe::assume(Charset charset, bool fixed) {
  charset_changed_ |= charset != charset_;
  charset_ = charset;
  source_ = fixed ? Source::given : Source::fallback;
}

void TerminalProbe::take_charset(Charset charset, Source source) {
  // An equal source may replace its own earlier word; only a lower one is dropped, so after
  // `agreed` a late `answer` changes nothing.
  if (source < source_) return;
  charset_changed_ |= charset != charset_;
  charset_ = charset;
  source_ = source;
}

bool TerminalProbe::take_charset_change() {
  bool changed = charset_changed_;
  charset_changed_ = false;
  return changed;
}

bool TerminalProbe::take_window_change() {
  WindowSize now = window();
  if (now == told_window_) return false;
  told_window_ = now;
  return true;
}

std::string TerminalProbe::ask(bool window, bool charset, Clock::time_point now) {
  std::string bytes;
  if (window && !reported_.whole()) {
    bytes += questions::window_question();
    window_asked_ = now;
    ++answers_due_;
  }
  bool charset_now = charset && source_ < Source::declared;
  if (charset_now) {
    bytes += questions::charset_question();
    charset_asked_ = now;
    ++answers_due_;
  }
  // REP in the same flight, where it may be of use: not for a terminal
  // known to be a CP437 one.
  bool cp437_known = charset_ == Charset::cp437 && source_ >= Source::declared;
  if (!bytes.empty() && !repeat_questioned_ && !cp437_known) {
    bytes += questions::repeat_question(charset_now);
    repeat_asked_ = now;
    repeat_questioned_ = true;
    ++answers_due_;
  }
  return bytes;
}

bool TerminalProbe::answer(int row, int column, Clock::time_point now) {
  // Each report answers one question, whether it is still open or not.
  if (answers_due_ > 0) --answers_due_;
  expire(now);
  if (window_asked_) {
    if (auto size = questions::window_answer(row, column)) {
      window_asked_.reset();
      measured_ = *size;
      return true;
    }
  }
  // Tried before the repeat question, as both take row 1: a UTF-8 terminal with REP reports column
  // 2, which closes this question, then column 15, which goes on to the repeat.
  if (charset_asked_) {
    if (auto utf8 = questions::charset_answer(row, column)) {
      charset_asked_.reset();
      take_charset(*utf8 ? Charset::utf8 : Charset::cp437, Source::answer);
      return true;
    }
  }
  if (repeat_asked_) {
    if (auto repeats = questions::repeat_answer(row, column)) {
      repeat_asked_.reset();
      repeats_answer_ = *repeats;
      return true;
    }
  }
  return false;  // a report no open question can use: consumed, and ignored
}

// answers_due_ is left as it is: a closed question's report may still be on its way, and its bytes
// are no keys.
void TerminalProbe::expire(Clock::time_point now) {
  if (window_asked_ && now - *window_asked_ >= questions::open_for) window_asked_.reset();
  if (charset_asked_ && now - *charset_asked_ >= questions::open_for) charset_asked_.reset();
  if (repeat_asked_ && now - *repeat_asked_ >= questions::open_for) repeat_asked_.reset();
}

WindowSize TerminalProbe::window() const {
  auto side = [](int reported, int measured, int standard) {
    // Each side falls back by itself: reported 132 by 0 and measured 80 by 43 give 132 by 43.
    return reported != 0 ? reported : measured != 0 ? measured : standard;
  };
  return {side(reported_.columns, measured_.columns, standard_window.columns),
          side(reported_.rows, measured_.rows, standard_window.rows)};
}
