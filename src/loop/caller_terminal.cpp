// The run loop's knowledge of the caller's terminal: the start's questions
// and their answers, early or late, the window and the character set.
#include <algorithm>

#include "loop/run_loop.hpp"
#include "loop/terminal_questions.hpp"

namespace {

using std::chrono::milliseconds;

constexpr WindowSize standard_window{80, 25};

}  // namespace

void RunLoop::assume_cp437(bool cp437, bool fixed) {
  caller_.cp437 = cp437;
  charset_fixed_ = fixed;
  decoder_.set_cp437_input(cp437);
  display_.set_cp437(cp437);
}

void RunLoop::ask(bool window, bool charset) {
  std::string bytes;
  auto now = device_.now();
  if (window) {
    bytes += questions::window_question();
    window_asked_ = now;
  }
  if (charset) {
    bytes += questions::charset_question();
    charset_asked_ = now;
  }
  if (!bytes.empty()) device_.write(bytes);
}

std::optional<RunEnding> RunLoop::start(bool ask_window, bool ask_charset) {
  starting_ = true;
  struct Started {
    bool& starting;
    ~Started() { starting = false; }
  } started{starting_};
  reported_ = device_.window_size();
  ask(ask_window && !reported_.whole(), ask_charset && !charset_fixed_);
  auto asked = device_.now();
  for (;;) {
    pump(milliseconds{0});
    // The caller broke off or left: the run ends here, nothing drawn.
    if (auto ending = take_ending()) return ending;
    auto now = device_.now();
    // A caller who types is there: the connection's answers are not
    // waited for any longer. Nothing more can come after the input ended.
    bool connection_done = !device_.negotiating() || typed_ || input_ended_;
    bool answers_done = (!window_asked_ || reported_.whole()) && !charset_asked_;
    auto wait_until = asked + questions::answer_wait(device_.round_trip());
    if ((connection_done && answers_done) || input_ended_ || now >= wait_until) break;
    pump(std::min(std::chrono::duration_cast<milliseconds>(wait_until - now) + milliseconds{1},
                  idle_wait));
  }
  window_told_ = true;
  update_window();
  return std::nullopt;
}

void RunLoop::answer(int row, int column) {
  if (window_asked_) {
    if (auto size = questions::window_answer(row, column)) {
      window_asked_.reset();
      measured_ = *size;
      update_window();
      return;
    }
  }
  if (charset_asked_) {
    if (auto utf8 = questions::charset_answer(row, column)) {
      charset_asked_.reset();
      bool cp437 = !*utf8;
      if (!charset_fixed_ && caller_.cp437 != cp437) assume_cp437(cp437, false);
      return;
    }
  }
  // A report no open question can use: consumed, and ignored.
}

void RunLoop::close_expired_questions() {
  auto now = device_.now();
  if (window_asked_ && now - *window_asked_ >= questions::open_for) window_asked_.reset();
  if (charset_asked_ && now - *charset_asked_ >= questions::open_for) charset_asked_.reset();
}

void RunLoop::update_window() {
  auto side = [](int reported, int measured, int standard) {
    return reported != 0 ? reported : measured != 0 ? measured : standard;
  };
  caller_.window = {side(reported_.columns, measured_.columns, standard_window.columns),
                    side(reported_.rows, measured_.rows, standard_window.rows)};
  if (window_told_) display_.set_window(caller_.window);
}

std::optional<RunEnding> RunLoop::wait_while_held() {
  if (!display_.held()) return std::nullopt;
  while (display_.held()) {
    pump(std::min(idle_wait, deadlines_.until_next(device_.now())));
    if (auto ending = take_ending()) return ending;
    // Nobody is left to make the window larger.
    if (input_ended_) return RunEnding::hang_up;
  }
  discard_queued();  // keys typed meanwhile answer nothing
  return std::nullopt;
}
