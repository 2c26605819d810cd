#include "form/form_steps.hpp"

#include "keyboard/line_input.hpp"
#include "console/run_error.hpp"
#include "console/run_interrupted.hpp"

void FormSteps::check_break(std::string_view next_step) {
  if (before_check_) before_check_(checks_, next_step);
  ++checks_;
  if (keyboard_.break_pressed()) throw RunInterrupted{};
}

template <class Step>
auto FormSteps::step(const char* name, Step&& run) {
  check_break(name);
  try {
    return run();
  } catch (RunError& error) {
    if (error.where().empty()) error.set_where(name);
    throw;
  }
}

void FormSteps::set_color(int fg) {
  step("set_color", [&] { console_.set_color(fg); });
}
void FormSteps::set_color(int fg, int bg) {
  step("set_color", [&] { console_.set_color(fg, bg); });
}
void FormSteps::print_text(std::string_view text) {
  step("print_text", [&] { console_.print_text(text); });
}
void FormSteps::print_line(std::string_view text) {
  step("print_line", [&] { console_.print_line(text); });
}
void FormSteps::set_viewport(int top, int bottom) {
  step("set_viewport", [&] { console_.set_viewport(top, bottom); });
}
void FormSteps::clear_viewport() {
  step("clear_viewport", [&] { console_.clear_viewport(); });
}
void FormSteps::locate(int row, int column) {
  step("locate", [&] { console_.locate(row, column); });
}
std::string FormSteps::read_line(std::string_view prompt) {
  return step("read_line", [&] { return ::read_line(console_, keyboard_, prompt); });
}
void FormSteps::pause_seconds(int seconds) {
  step("pause_seconds", [&] { keyboard_.pause_seconds(seconds); });
}
std::string FormSteps::poll_key() {
  return step("poll_key", [&] { return keyboard_.poll_key(); });
}
void FormSteps::open_application_file(AnswerSet& answers) {
  step("open_application_file", [&] { file_.open(answers); });
}
void FormSteps::write_answer_line(AnswerSlot slot, std::string_view answer) {
  step("write_answer_line", [&] { file_.write_answer_line(slot, answer); });
}
