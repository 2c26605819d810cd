#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_steps.hpp"

// One piece of the banner art: CP437 text in one foreground, on a background
// of its own or on the one in force.
struct BannerRun {
  std::string text;
  int foreground;
  std::optional<int> background;
  bool ends_line;
};

// The board's banner, rows 1 to 12, as the renderer draws it front to back.
const std::vector<BannerRun>& banner_table();

// The text of banner row 1 to 12 as the art writes it, in UTF-8.
std::string_view banner_art_row(int row);

// Draws the banner; the cursor ends at row 13, column 1.
void draw_title_banner(FormSteps& steps);
