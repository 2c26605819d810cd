/*
 * Names the form's steps and puts a counted break check ahead of each one run.
 */
#include "form/step_runner.hpp"

namespace {

constexpr std::string_view step_names[] = {
#define BBSAPPLY_STEP_NAME(name) #name,
    BBSAPPLY_FORM_STEPS(BBSAPPLY_STEP_NAME)
#undef BBSAPPLY_STEP_NAME
};
static_assert(std::size(step_names) == step_count);

}  // namespace

std::string_view step_name(Step step) { return step_names[static_cast<std::size_t>(step)]; }

void StepRunner::check_break(Step next) {
  int& taken = taken_[static_cast<std::size_t>(next)];
  if (before_check_) before_check_(next, taken);
  // Raised after the hook, so the first step of a kind passes 0.
  ++taken;
  loop_.check_break();
}
