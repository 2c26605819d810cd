#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "file/answer_set.hpp"
#include "file/application_file.hpp"
#include "loop/run_loop.hpp"
#include "run/run_error.hpp"

// The steps the form is made of: one console call, one keyboard call (the
// plain sign-off's is a wait for any key), one call into the application
// file, or the computation of one sign-off colour; end_run is the last
// check, after the closing screen. Each is named in a failure's report as
// it is here.
// clang-format off
#define BBSAPPLY_FORM_STEPS(step) \
  step(clear_viewport)            \
  step(set_viewport)              \
  step(set_color)                 \
  step(locate)                    \
  step(print_text)                \
  step(print_line)                \
  step(read_line)                 \
  step(pause_seconds)             \
  step(poll_key)                  \
  step(wait_key)                  \
  step(open_application_file)     \
  step(write_answer_line)         \
  step(sign_off_color)            \
  step(end_run)
// clang-format on

enum class Step {
#define BBSAPPLY_STEP_VALUE(name) name,
  BBSAPPLY_FORM_STEPS(BBSAPPLY_STEP_VALUE)
#undef BBSAPPLY_STEP_VALUE
};
inline constexpr std::size_t step_count = static_cast<std::size_t>(Step::end_run) + 1;

// The step's name, as a failure's report names where it was raised.
std::string_view step_name(Step step);

// Runs steps. Each one runs the break check first, so no two steps pass
// without one; a failure raised inside a step is tagged with the step's
// name for the report. The steps of the application file and the waits
// are here; the painted form adds the console's.
class StepRunner {
 public:
  // Runs before every break check with the step it precedes and how many
  // steps of that kind came before it; tests use it to press Ctrl+Break at
  // a chosen step.
  using CheckHook = std::function<void(Step next, int earlier_of_its_kind)>;

  StepRunner(RunLoop& loop, ApplicationFile& file, CheckHook before_check = {})
      : loop_(loop), file_(file), before_check_(std::move(before_check)) {}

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

  void pause_seconds(int seconds) {
    run(Step::pause_seconds, [&] { loop_.pause_seconds(seconds); });
  }
  std::string poll_key() {
    return run(Step::poll_key, [&] { return loop_.poll_key(); });
  }
  void open_application_file(AnswerSet& answers) {
    run(Step::open_application_file, [&] { file_.open(answers); });
  }
  void write_answer_line(std::string_view label, std::string_view answer) {
    run(Step::write_answer_line, [&] { file_.write_answer_line(label, answer); });
  }
  const ApplicationFile& file() const { return file_; }

 protected:
  RunLoop& loop_;

 private:
  ApplicationFile& file_;
  CheckHook before_check_;
  std::array<int, step_count> taken_{};
};
