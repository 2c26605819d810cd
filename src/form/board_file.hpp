#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "form/board.hpp"

// A board file: what a sysop brands, in a plain text file edited in any
// editor, written in UTF-8 (what shows in CP437 is converted). One
// `key = value` a line; blank lines and lines starting with # are
// comments. A value with blanks at either end is written in double quotes.
//
//   short_name = VX                    1 to 20 characters (question 9)
//   name = Quillmoor                   the board the upload goes to
//   dial_number = 555-0142             no blanks; with the name at most 37
//   sign_off_bar = ░░▒▒▓▓██▓▓▒▒░░      exactly 14 characters
//   sign_off_name_line = "   Zül Vêrn  "   exactly 13
//   banner.1.text = ...                rows 1 to 12 of the banner art, each
//   banner.1.foreground = ...          with its masks as banner_art.cpp
//   banner.1.background = ...          has them (the background may be left
//   banner.1.ends_line = yes           out: '-' throughout; ends_line: yes)
//
// Every key but the optional ones must be there once. The rules are the
// build's for the built-in board.
struct BoardFileReading {
  std::optional<Board> board;
  std::string problem;  // "12:5: the foreground mask is shorter than the row"
};

BoardFileReading parse_board_file(std::string_view text);
