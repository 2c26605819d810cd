/*
 * Reads an edited line as a single step, and prints a painted text as a colour step and a print
 * step for each run.
 */
#include "form/form_steps.hpp"

#include "keyboard/line_input.hpp"

std::string FormSteps::read_line(std::string_view prompt, const AnswerCheck& check) {
  return run(Step::read_line, [&] { return ::read_line(console_, loop_, prompt, check); });
}

void FormSteps::print_painted(const PaintedText& text, bool ends_line) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i].background) {
      set_color(text[i].color, *text[i].background);
    } else {
      set_color(text[i].color);
    }
    // A text without runs prints nothing, not even a line end.
    if (ends_line && i + 1 == text.size()) {
      print_line(text[i].text);
    } else {
      print_text(text[i].text);
    }
  }
}
