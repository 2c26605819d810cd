#pragma once
#include <string>
#include <string_view>

#include "console/painted_text.hpp"
#include "console/text_console.hpp"
#include "form/step_runner.hpp"
#include "keyboard/key_source.hpp"

// The painted form's steps: the application file's and the waits, and the
// console's calls and the edited line on it.
class FormSteps : public StepRunner {
 public:
  FormSteps(TextConsole& console, RunLoop& loop, ApplicationFile& file, CheckHook before_check = {})
      : StepRunner(loop, file, std::move(before_check)), console_(console) {}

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
  // Each run in its colours; with `ends_line` the last one ends the line.
  void print_painted(const PaintedText& text, bool ends_line);
  std::string read_line(std::string_view prompt, const AnswerCheck& check = {});

 private:
  TextConsole& console_;
};
