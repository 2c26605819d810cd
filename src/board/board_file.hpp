#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "board/board.hpp"

// A board file: what a sysop brands, in a plain text file edited in any
// editor, written in UTF-8 (what shows in CP437 is converted). One
// `key = value` a line; blank lines and lines starting with # are
// comments. A value with blanks at either end is written in double quotes.
//
//   short_name = VX                    1 to 20 characters (question 9)
//   name = Quillmoor                   the board the upload goes to
//   dial_number = 555-0142             no blanks; the name, a blank and the
//                                      number together at most 37
//   sign_off_bar = ░░▒▒▓▓██▓▓▒▒░░      exactly 14 characters
//   sign_off_name_line = "   Zül Vêrn  "   exactly 13
//   banner.1.text = ...                rows 1 to 12 of the banner art, each
//   banner.1.foreground = ...          with its masks (banner_rows.hpp; the
//   banner.1.background = ...          background may be left out: '-'
//   banner.1.ends_line = yes           throughout; ends_line: yes)
//   question.1.label = ...             the questions asked (question_keys.hpp)
//   words.handle_needed = ...          what the form says beside them, one
//                                      line each (board_words.hpp)
//
// Every key but the optional ones must be there once. A byte-order mark at
// the start (what some editors write) is no part of the text. The built-in
// board is a board file too, read by the same rules when it is built.
struct BoardFileReading {
  std::optional<Board> board;
  std::string problem;  // "12:5: the foreground mask is shorter than the row"
};

// A file without question keys asks the questions of `defaults` (the
// built-in board; read_board_text() passes it), and one without a words
// key says its words; without `defaults` every one of them must be there,
// as the built-in board must write them all out.
BoardFileReading parse_board_file(std::string_view text, const Board* defaults);
