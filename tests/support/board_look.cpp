/*
 * Derives from a board the strings and colours that tests expect on screen, by trimming blanks,
 * converting CP437 to UTF-8 and flattening painted runs.
 */
#include "support/board_look.hpp"

#include "board/built_in_board.hpp"
#include "console/cp437.hpp"

std::string utf8_of(std::string_view cp437_text) {
  std::string out;
  for (char c : cp437_text) cp437::append_utf8(out, static_cast<std::uint8_t>(c));
  return out;
}

std::string label_9(const Board& board) { return "What Would You Contribute To " + board.short_name + "?"; }

std::string sign_off_name(const Board& board) {
  std::string_view line = board.sign_off_name_line;
  // For a line of blanks alone the search gives npos, which the minimum turns into the line's
  // length, leaving an empty view.
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  return utf8_of(line);
}

std::string banner_mark(const Board& board) {
  std::string_view row = board.art_text[0];
  row.remove_prefix(std::min(row.find_first_not_of(' '), row.size()));
  return std::string(row.substr(0, row.find(' ')));
}

ColoredText colors_of(const PaintedText& painted) {
  ColoredText colored;
  for (const ColorRun& run : painted) {
    colored.text += run.text;
    // One colour is stored per byte of the run, so both members stay the same length and share an
    // index.
    colored.colors.insert(colored.colors.end(), run.text.size(), run.color);
  }
  return colored;
}

ColoredText colors_of_label(const Question& question, std::string_view short_name) {
  return colors_of(painted_label(question, short_name));
}
