#pragma once
#include "board/board.hpp"
#include "form/form_steps.hpp"

// Draws the board's banner on rows 1 to 12, its runs front to back; the
// cursor ends at row 13, column 1.
void draw_title_banner(FormSteps& steps, const Board& board);
