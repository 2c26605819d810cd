#pragma once
#include <string_view>
#include <vector>

#include "board/board.hpp"
#include "console/painted_text.hpp"

// The closing message, line by line: the application file's name, the
// board to upload it to and its number, and when to call back.
std::vector<PaintedText> closing_message(std::string_view file_name, const Board& board);
