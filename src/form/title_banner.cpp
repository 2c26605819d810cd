#include "form/title_banner.hpp"

#include "form/board.hpp"

void draw_title_banner(FormSteps& steps) {
  for (const BannerRun& run : current_board().banner) {
    if (run.background) {
      steps.set_color(run.foreground, *run.background);
    } else {
      steps.set_color(run.foreground);
    }
    if (run.ends_line) {
      steps.print_line(run.text);
    } else {
      steps.print_text(run.text);
    }
  }
}

std::string_view banner_art_row(int row) {
  return current_board().art_text[static_cast<std::size_t>(row - 1)];
}

const std::vector<BannerRun>& banner_table() { return current_board().banner; }
