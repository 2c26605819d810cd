// The start of a run: what the caller's terminal is, asked through the
// run's one wait, and the wait for a window large enough for the form.
#include "loop/run_loop.hpp"
#include "loop/terminal_questions.hpp"

void RunLoop::assume_charset(Charset charset, bool fixed) {
  probe_.assume(charset, fixed);
  probe_.take_charset_change();
  input_.set_charset(charset);
  display_->set_charset(charset);
}

bool RunLoop::start_settled() const {
  // A caller who types is there: the connection's answers are not waited
  // for any longer. Nothing more can come after the input ended.
  bool connection_done = !device_.negotiating() || input_.typed() || input_ended_;
  if ((connection_done && probe_.answered()) || input_ended_) return true;
  return device_.now() >=
         asked_at_ + questions::answer_wait(device_.round_trip(), device_.silent());
}

std::optional<RunEnding> RunLoop::start(bool ask_window, bool ask_charset) {
  starting_ = true;
  display_->set_starting(true);
  struct Started {
    bool& starting;
    Display* display;
    ~Started() {
      starting = false;
      display->set_starting(false);
    }
  } started{starting_, display_};
  probe_.report_window(device_.window_size());
  // The client's terminal type first, where it tells one: a declaration
  // (MTTS) of a screen reader or of a terminal without ANSI means no
  // question at all, no escape byte.
  if (ask_window || ask_charset) {
    // A moment for a client to say whether it tells one, then up to a
    // second for the list of one that agreed to.
    auto since = device_.now();
    Wait answering;
    answering.over = [this] { return !device_.terminal_type_pending(false); };
    answering.until = since + questions::type_wait(device_.round_trip());
    if (auto ended = wait(answering)) return ended;
    Wait listing;
    listing.over = [this] { return !device_.terminal_type_pending(true); };
    listing.until = since + questions::type_list_wait;
    if (auto ended = wait(listing)) return ended;
  }
  if (declared_ && (declared_->screen_reader() || !declared_->ansi())) {
    ask_window = ask_charset = false;
  }
  ask(ask_window, ask_charset);
  asked_at_ = device_.now();
  Wait settling;
  settling.over = [this] { return start_settled(); };
  // The line's round trip, once the connection shows it, lengthens the wait.
  settling.look_again = [this]() -> std::optional<Clock::time_point> {
    return asked_at_ + questions::answer_wait(device_.round_trip(), device_.silent());
  };
  // The caller broke off or left: the run ends here, nothing drawn.
  if (auto ended = wait(settling)) return ended;
  terminal_told_ = true;
  follow_terminal();
  return std::nullopt;
}

RunLoop::Caller RunLoop::caller() const {
  return Caller{probe_.charset(), probe_.window(), terminal_types_, declared_};
}

std::optional<RunEnding> RunLoop::wait_while_held() {
  Wait held;
  held.over = [this] { return !display_->held(); };
  held.input_ends = true;
  return wait(held);  // the keys typed meanwhile are the form's
}
