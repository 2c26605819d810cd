#pragma once
#include <string_view>
#include <vector>

#include "board/board.hpp"
#include "console/painted_text.hpp"

// The closing message, line by line, as the board words it (its closing
// keys), the application file's name and the board's own texts in it.
std::vector<PaintedText> closing_message(std::string_view file_name, const Board& board);
