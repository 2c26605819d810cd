#include "form/closing_screen.hpp"

#include <string>

#include "file/file_name_check.hpp"

namespace {

void show_message(FormSteps& steps, std::string_view file_stem, const Board& board) {
  steps.clear_viewport();
  steps.set_color(15);
  steps.print_text("Ok, I have now made a file called ");
  steps.set_color(10);
  steps.print_text(display_file_name(file_stem));
  steps.set_color(15);
  steps.print_line("...  You must U/L this file to");
  steps.set_color(11);
  steps.print_line(board.name + " " + board.dial_number +
                   " AS A PRIVATE FILE TO THE SYSOP!  After you");
  steps.set_color(3);
  steps.print_line("have uploaded the application, call back in 24 hours to see if you have been");
  steps.set_color(9);
  steps.print_line("accepted...");
}

// One pass draws rows 20 to 22, pauses, and polls; a key ends the loop.
void sign_off_loop(FormSteps& steps, const Board& board, RandomSource& random) {
  for (;;) {
    float sign_off_color =
        steps.run(Step::sign_off_color, [&] { return sign_off_color_for(random.random_unit()); });
    steps.set_color(bar_color(sign_off_color));
    steps.locate(20, 1);
    steps.print_line(board.sign_off_bar);
    steps.set_color(15);
    steps.print_line(board.sign_off_name_line);
    steps.set_color(bar_color(sign_off_color));
    steps.print_line(board.sign_off_bar);
    steps.pause_seconds(1);
    if (!steps.poll_key().empty()) return;
  }
}

}  // namespace

void show_closing_screen(FormSteps& steps, std::string_view file_stem, const Board& board,
                         RandomSource& random) {
  show_message(steps, file_stem, board);
  sign_off_loop(steps, board, random);
}

void show_closing_screen(FormSteps& steps, std::string_view file_stem, const Board& board) {
  RandomSource random;
  show_closing_screen(steps, file_stem, board, random);
}
