/*
 * Names the steps and counts each one before its break check.
 */
#include "form/step_runner.hpp"

namespace {

// Indexed by the value of Step, so both must keep the same order.
constexpr std::string_view step_names[step_count] = {
    "clear_viewport",    "set_viewport",   "set_color",     "locate",   "print_text",
    "print_line",        "read_line",      "pause_seconds", "poll_key", "open_application_file",
    "write_answer_line", "sign_off_color", "end_run",
};

}  // namespace

std::string_view step_name(Step step) { return step_names[static_cast<std::size_t>(step)]; }

void StepRunner::check_break(Step next) {
  int& taken = taken_[static_cast<std::size_t>(next)];
  // The hook sees 0 at the first step of a kind.
  if (before_check_) before_check_(next, taken);
  ++taken;
  loop_.check_break();
}
