#pragma once
#include <string_view>
#include <vector>

#include "board/board.hpp"
#include "board/board_grammar.hpp"
#include "board/board_text_rules.hpp"
#include "console/cp437.hpp"

// One row of banner art as a sysop writes it: its text as it shows (UTF-8,
// at most 80 columns), the foreground of every cell as a hex digit 0-9 or
// A-F (a blank may stand under a blank: it joins the run before it when the
// background is the same, else the run after it), and the background of
// every cell as 0-7 ('-' keeps the background in force; an empty mask is
// '-' throughout). A row that does not end its own line is ended by the
// next row not fitting in the columns left.
struct ArtRow {
  std::string_view text;
  std::string_view foreground;
  std::string_view background;  // empty: '-' throughout
  bool ends_line;
};

inline constexpr int banner_rows = 12;

enum class ArtFault {
  none,
  broken_utf8,
  glyph_not_in_code_page_437,
  row_wider_than_80_columns,
  foreground_mask_shorter_than_row,
  foreground_mask_longer_than_row,
  foreground_not_0_to_9_or_A_to_F,
  foreground_blank_under_a_glyph,
  background_mask_shorter_than_row,
  background_mask_longer_than_row,
  background_not_0_to_7_or_dash,
};

// The first fault of a row, and its column in the text or mask.
struct ArtCheck {
  ArtFault fault = ArtFault::none;
  int column = 0;
};

// The rules every row is held to: at build time for the built-in art, at
// the start for a board file's.
constexpr ArtCheck check_row(const ArtRow& row) {
  TextFault glyphs = glyph_fault(row.text);
  if (glyphs.kind == TextFault::broken_utf8) return {ArtFault::broken_utf8, glyphs.column};
  if (glyphs.kind != TextFault::none) return {ArtFault::glyph_not_in_code_page_437, glyphs.column};
  auto width = static_cast<int>(character_count(row.text));
  if (width > 80) return {ArtFault::row_wider_than_80_columns, 81};
  auto fg_length = static_cast<int>(row.foreground.size());
  if (fg_length < width) return {ArtFault::foreground_mask_shorter_than_row, fg_length + 1};
  if (fg_length > width) return {ArtFault::foreground_mask_longer_than_row, width + 1};
  auto bg_length = static_cast<int>(row.background.size());
  if (bg_length != 0 && bg_length < width)
    return {ArtFault::background_mask_shorter_than_row, bg_length + 1};
  if (bg_length > width) return {ArtFault::background_mask_longer_than_row, width + 1};
  std::size_t at = 0;
  for (int column = 1; column <= width; ++column) {
    auto glyph = cp437::next_utf8(row.text, at);
    at += glyph.length;
    char fg = row.foreground[static_cast<std::size_t>(column - 1)];
    bool digit = board_grammar::colour_digit(fg).has_value();
    if (fg == ' ' && glyph.ch != U' ') return {ArtFault::foreground_blank_under_a_glyph, column};
    if (fg != ' ' && !digit) return {ArtFault::foreground_not_0_to_9_or_A_to_F, column};
    if (bg_length == 0) continue;
    char bg = row.background[static_cast<std::size_t>(column - 1)];
    if (bg != '-' && !board_grammar::background_digit(bg))
      return {ArtFault::background_not_0_to_7_or_dash, column};
  }
  return {};
}

// "the foreground mask is shorter than the row", for a sysop's message.
const char* art_fault_text(ArtFault fault);
// Which of the row's three parts the fault's column counts in.
enum class ArtPart { text, foreground, background };
ArtPart art_fault_part(ArtFault fault);

// The banner's rows as runs of one colour each, front to back.
std::vector<BannerRow> banner_of(const std::vector<ArtRow>& rows);
