/*
 * Prints the closing message once in the cleared band, then repaints the sign-off on fixed rows
 * until a key arrives. Drawing, pausing and polling all go through FormSteps; the colours come
 * from a RandomSource, which the shorter overload creates for its one call.
 */
#include "form/closing_screen.hpp"

#include <string>

#include "form/closing_message.hpp"

namespace {

void show_message(FormSteps& steps, std::string_view file_name, const Board& board) {
  steps.clear_viewport();
  for (const PaintedText& line : closing_message(file_name, board)) {
    steps.print_painted(line, true);
  }
}

// One pass draws rows 20 to 22, pauses, and polls; a key ends the loop.
void sign_off_loop(FormSteps& steps, const Board& board, RandomSource& random) {
  for (;;) {
    float sign_off_color =
        steps.run(Step::sign_off_color, [&] { return sign_off_color_for(random.random_unit()); });
    // One draw serves both bars of a pass, so they match: a random unit of 0.5 gives 0.5 * 14 + 1
    // = colour 8.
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

void show_closing_screen(FormSteps& steps, std::string_view file_name, const Board& board,
                         RandomSource& random) {
  show_message(steps, file_name, board);
  sign_off_loop(steps, board, random);
}

void show_closing_screen(FormSteps& steps, std::string_view file_name, const Board& board) {
  RandomSource random;
  show_closing_screen(steps, file_name, board, random);
}
