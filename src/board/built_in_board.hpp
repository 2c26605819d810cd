#pragma once
#include <string_view>

#include "board/board.hpp"
#include "board/board_file.hpp"

// The board the program shows without a board file of the sysop's: the
// board file src/board/board.conf, checked when the program is built (a
// fault stops the build, naming the line and the column) and built into it.
// The same file is shipped as /etc/bbsapply/board.conf.
const Board& built_in_board();

// That file's text, as it was built in.
std::string_view built_in_board_file();

// A sysop's board file, read by the rules of one; a file without question
// keys asks the built-in questionnaire, so that every board file written
// before there were any keeps its meaning.
BoardFileReading read_board_text(std::string_view text);
