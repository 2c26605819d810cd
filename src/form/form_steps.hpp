#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/text_console.hpp"
#include "file/answer_set.hpp"
#include "file/application_file.hpp"
#include "loop/run_loop.hpp"
#include "run/run_error.hpp"

// The steps the form is made of: one console call, one keyboard call, one
// call into the application file, or the computation of one sign-off colour.
enum class Step {
  clear_viewport,
  set_viewport,
  set_color,
  locate,
  print_text,
  print_line,
  read_line,
  pause_seconds,
  poll_key,
  open_application_file,
  write_answer_line,
  sign_off_color,
  end_run,  // the last check, after the closing screen
};
inline constexpr std::size_t step_count = static_cast<std::size_t>(Step::end_run) + 1;

// The step's name, as a failure's report names where it was raised.
std::string_view step_name(Step step);

// Runs the form's steps. Each one runs the break check first, so no two
// steps pass without one; a failure raised inside a step is tagged with the
// step's name for the report.
class FormSteps {
 public:
  // Runs before every break check with the step it precedes and how many
  // steps of that kind came before it; tests use it to press Ctrl+Break at
  // a chosen step.
  using CheckHook = std::function<void(Step next, int earlier_of_its_kind)>;

  FormSteps(TextConsole& console, RunLoop& loop, ApplicationFile& file, CheckHook before_check = {})
      : console_(console), loop_(loop), file_(file), before_check_(std::move(before_check)) {}

  // Ends the run when Ctrl+Break was pressed, the caller hung up or a limit
  // ran out; `next` names what follows it.
  void check_break(Step next);

  // One step: the break check, then `body`.
  template <class Body>
  auto run(Step step, Body&& body) {
    check_break(step);
    try {
      return body();
    } catch (RunError& error) {
      if (error.where().empty()) error.set_where(std::string(step_name(step)));
      throw;
    }
  }

  void set_color(int fg) {
    run(Step::set_color, [&] { console_.set_color(fg); });
  }
  void set_color(int fg, int bg) {
    run(Step::set_color, [&] { console_.set_color(fg, bg); });
  }
  void print_text(std::string_view text) {
    run(Step::print_text, [&] { console_.print_text(text); });
  }
  void print_line(std::string_view text) {
    run(Step::print_line, [&] { console_.print_line(text); });
  }
  void set_viewport(int top, int bottom) {
    run(Step::set_viewport, [&] { console_.set_viewport(top, bottom); });
  }
  void clear_viewport() {
    run(Step::clear_viewport, [&] { console_.clear_viewport(); });
  }
  void locate(int row, int column) {
    run(Step::locate, [&] { console_.locate(row, column); });
  }
  std::string read_line(std::string_view prompt);
  void pause_seconds(int seconds) {
    run(Step::pause_seconds, [&] { loop_.pause_seconds(seconds); });
  }
  std::string poll_key() {
    return run(Step::poll_key, [&] { return loop_.poll_key(); });
  }
  void open_application_file(AnswerSet& answers) {
    run(Step::open_application_file, [&] { file_.open(answers); });
  }
  void write_answer_line(AnswerSlot slot, std::string_view answer) {
    run(Step::write_answer_line, [&] { file_.write_answer_line(slot, answer); });
  }

 private:
  TextConsole& console_;
  RunLoop& loop_;
  ApplicationFile& file_;
  CheckHook before_check_;
  std::array<int, step_count> taken_{};
};
