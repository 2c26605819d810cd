#pragma once
#include <string_view>

#include "board/board.hpp"
#include "form/form_steps.hpp"
#include "form/random_source.hpp"

// Clears the band, names the application file (`file_name`, as the caller
// is shown it) and says where to upload it, then redraws the sign-off
// about once a second with its bars in a new colour until a key is read;
// that key is taken and dropped.
void show_closing_screen(FormSteps& steps, std::string_view file_name, const Board& board,
                         RandomSource& random);
void show_closing_screen(FormSteps& steps, std::string_view file_name, const Board& board);
