#pragma once
#include <optional>
#include <string>

#include "board/board_file.hpp"

// Where the package keeps the sysop's board file; read when it is there and
// no other is given.
inline constexpr const char* default_board_file = "/etc/bbsapply/board.conf";

// Reads and checks the board file at `path`; a problem names the file, the
// line and the column ("board.conf:12:5: ...").
BoardFileReading read_board_file(const std::string& path);
