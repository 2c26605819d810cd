#pragma once
#include <optional>
#include <string>
#include <vector>

#include "board/questionnaire.hpp"

// One piece of the banner art: CP437 text in one foreground, on a background
// of its own or on the one in force.
struct BannerRun {
  std::string text;
  int foreground;
  std::optional<int> background;
  bool ends_line;
};

// Everything a sysop brands: the board's short name (a question's label may
// name it), the board that receives the upload and its dial-up number, the
// sign-off's bar and name line (all CP437), and the title banner (its rows'
// text as written, in UTF-8, and the runs it is drawn in), and the questions
// it asks. A board is read
// from a board file, the built-in one too, and holds every rule of one.
struct Board {
  std::string short_name;
  std::string name;
  std::string dial_number;
  std::string sign_off_bar;
  std::string sign_off_name_line;
  std::vector<std::string> art_text;  // the banner rows, 1 to 12
  std::vector<BannerRun> banner;
  Questionnaire questions;
};
