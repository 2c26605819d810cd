/*
 * Sends the banner's runs in stored order without positioning, so each starts where the one before
 * left the cursor.
 */
#include "form/title_banner.hpp"

void draw_title_banner(FormSteps& steps, const Board& board) {
  for (const BannerRun& run : board.banner) {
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
