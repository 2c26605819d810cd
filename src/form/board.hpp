#pragma once
#include <string>
#include <vector>

#include "form/title_banner.hpp"

// Everything a sysop brands: the board's short name (asked about in question
// 9), the board that receives the upload and its dial-up number, the
// sign-off's bar and name line (all CP437), and the title banner (its rows'
// text as written, in UTF-8, and the runs it is drawn in). The built-in
// board is checked when the program is built; a board file is checked when
// it is read, by the same rules.
struct Board {
  std::string short_name;
  std::string name;
  std::string dial_number;
  std::string sign_off_bar;
  std::string sign_off_name_line;
  std::vector<std::string> art_text;  // the banner rows, 1 to 12
  std::vector<BannerRun> banner;
};

// The board of board_texts.hpp and banner_art.cpp.
const Board& built_in_board();

// The board the form shows: the built-in one unless the program was given
// another at its start, before anything is drawn.
const Board& current_board();
void use_board(Board board);
