#pragma once
#include "console/painted_text.hpp"
#include <string>
#include <string_view>

#include "board/built_in_board.hpp"

// The board's texts and art as a terminal shows them (UTF-8), taken from
// the board in use (the built-in one unless given another), so that the tests
// follow a sysop's branding.
std::string utf8_of(std::string_view cp437_text);
// "What Would You Contribute To <short name>?", in CP437 as the model holds it.
std::string label_9(const Board& board = built_in_board());
// The sign-off name line without its surrounding blanks, "Zül Vêrn" as built.
std::string sign_off_name(const Board& board = built_in_board());
// The first stretch of glyphs of banner row 1, as a sign that the banner shows.
std::string banner_mark(const Board& board = built_in_board());

// A painted text as its characters and the colour of each.
struct ColoredText {
  std::string text;
  std::vector<int> colors;
};
ColoredText colors_of(const PaintedText& painted);
// A question's label as the board paints it, as characters and colours.
ColoredText colors_of_label(const Question& question, std::string_view short_name);
