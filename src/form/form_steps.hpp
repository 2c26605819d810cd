#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "file/answer_set.hpp"
#include "file/application_file.hpp"
#include "keyboard/keyboard_input.hpp"
#include "console/text_console.hpp"

// The steps the form is made of. Each one runs the break check first, so no
// two steps pass without one; a failure raised inside a step is tagged with
// the step's name for the report.
class FormSteps {
 public:
  // Runs before every break check with the check's number and the name of
  // the step it precedes; tests use it to press Ctrl+Break at a chosen step.
  using CheckHook = std::function<void(int check, std::string_view next_step)>;

  FormSteps(TextConsole& console, KeyboardInput& keyboard, ApplicationFile& file,
            CheckHook before_check = {})
      : console_(console),
        keyboard_(keyboard),
        file_(file),
        before_check_(std::move(before_check)) {}

  // Ends the run as interrupted when Ctrl+Break was pressed (or the caller
  // hung up); `next_step` names what follows it.
  void check_break(std::string_view next_step = "end_run");

  void set_color(int fg);
  void set_color(int fg, int bg);
  void print_text(std::string_view text);
  void print_line(std::string_view text);
  void set_viewport(int top, int bottom);
  void clear_viewport();
  void locate(int row, int column);

  std::string read_line(std::string_view prompt);
  void pause_seconds(int seconds);
  std::string poll_key();

  void open_application_file(AnswerSet& answers);
  void write_answer_line(AnswerSlot slot, std::string_view answer);

  // A computation that counts as a step of its own.
  template <class Compute>
  auto compute(std::string_view name, Compute&& compute_step) {
    check_break(name);
    return compute_step();
  }

 private:
  template <class Step>
  auto step(const char* name, Step&& run);

  TextConsole& console_;
  KeyboardInput& keyboard_;
  ApplicationFile& file_;
  CheckHook before_check_;
  int checks_ = 0;
};
