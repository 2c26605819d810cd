#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board/board_words.hpp"
#include "board/closing_keys.hpp"
#include "board/questionnaire.hpp"
#include "board/sysop_keys.hpp"
#include "console/painted_text.hpp"

// One row of the banner art, CP437 in runs of colour, and whether a line
// end follows it (a row can end by the next not fitting, as row 7 does).
struct BannerRow {
  PaintedText runs;
  bool ends_line;
};

// Everything a sysop brands: the board's short name (a question's label may
// name it), the board that receives the upload and its dial-up number, the
// sign-off's bar and name line (all CP437), and the title banner (its rows'
// text as written, in UTF-8, and the runs it is drawn in), the questions
// it asks and the words it says beside them (CP437). A board is read
// from a board file, the built-in one too, and holds every rule of one.
struct Board {
  std::string short_name;
  std::string name;
  std::string dial_number;
  std::string sign_off_bar;
  std::string sign_off_name_line;
  std::vector<std::string> art_text;  // the banner rows, 1 to 12
  std::vector<BannerRow> banner;
  Questionnaire questions;
  std::array<std::string, words_count> words;
  Closing closing;
  // The answers --list shows beside the file and the handle, by label
  // (without colon and blanks); none: the first two after the handle.
  std::vector<std::string> list_columns;
  // What the board says and runs for its sysop: the applicant's replies,
  // the board's mail address, the program run for each decision.
  SysopTexts sysop;

  const std::string& say(Words which) const { return words[static_cast<std::size_t>(which)]; }
};
