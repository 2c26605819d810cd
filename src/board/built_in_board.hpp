#pragma once
#include <string_view>

#include "board/board.hpp"

// The board the program shows without a board file of the sysop's: the
// board file src/board/board.conf, checked when the program is built (a
// fault stops the build, naming the line and the column) and built into it.
// The same file is shipped as /etc/bbsapply/board.conf.
const Board& built_in_board();

// That file's text, as it was built in.
std::string_view built_in_board_file();
