/*
 * Prints the banner's rows in stored order, each saying whether it ends its line.
 */
#include "form/title_banner.hpp"

void draw_title_banner(FormSteps& steps, const Board& board) {
  for (const BannerRow& row : board.banner) steps.print_painted(row.runs, row.ends_line);
}
