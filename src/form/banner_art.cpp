// The board's title banner: "vault of XENON", the board VX. A sysop who
// wants other art edits this file only.
//
// Twelve rows. Each row is its text as it shows (UTF-8 here, CP437 on
// screen; at most 80 columns, 77 to stay inside the frame), then the
// foreground of every cell as a hex digit 0-9 or A-F (a blank may stand
// under a blank: it joins the run before it when the background is the same,
// else the run after it), then the background of every cell as 0-7 ('-'
// keeps the background in force, which is black; an empty mask is '-'
// throughout). A row that does not end its own line is ended by the next row
// not fitting in the columns left (row 7: its last run ends at column 77).
// The credit line of row 12 names the board: it is part of the drawing, to
// be edited with it when board_short_name changes.
//
// The compiler checks every row: a mistake stops the build with a message
// naming the row, the column and the fault, as BannerMistake<5, 12,
// ArtFault::foreground_not_0_to_9_or_A_to_F>.
#include <string_view>
#include <utility>

#include "console/cp437.hpp"
#include "form/cp437_text.hpp"
#include "form/title_banner.hpp"

namespace {

struct ArtRow {
  std::string_view text;
  std::string_view foreground;
  std::string_view background;  // empty: '-' throughout
  bool ends_line;
};

// clang-format off
constexpr ArtRow art[] = {
    {"              ▄▄▄▀▀▀▀  ▄█·  ▄██▄  ██  ██ ██     ██████ .",
     "              4444444  33F  3333  33  33 33     333333 F",
     "", true},
    {"            ▄█▀ ■   ▀▄ ██  ██. ██ ██  ██ ██       ██  .·       ·",
     "            444 1   44 33  33F 33 33  33 33       33  FF       F",
     "", true},
    {"          ▄█▀    ▀█▄  ██   ██▄▄██ ██  ██ ██       ██    ·",
     "          444    333  33   999999 33  33 99       33    F",
     "", true},
    {"         ▄█▀    ·  ▀██▀    ██▀▀██ ██· ██ ██       ██    .",
     "         444    F  9999    991199 99F 99 11       99    F",
     "", true},
    {"        ▐█▌      .  ▀▀     ██  ██ ▀████▀ ██████   ██    .  ·   of ",
     "        444      F  11     11  11 111111 111111   11    F  F   BB ",
     "", true},
    {"        ██",
     "        44",
     "", true},
    {"        ██    ░░░     ░░░  ░░░░░░░░░  ░░░      ░░  ░░░░░░░░░   ░░░      ░░   ",
     "        44    222222222222222222222222222222222222222222222222222222222222222",
     "--------------333000003330033333333300333000000330033333333300033300000033000", false},
    {"        ▐█▌     ▒▒▒ ▒▒▒    ▒▒         ▒▒ ▒▒▒   ▒▒  ▒▒     ▒▒   ▒▒ ▒▒▒   ▒▒   ",
     "        444   222222222222222222222222222222222222222222222222222222222222222",
     "00000000000000003330333000033000000000330333000330033000003300033033300033000", true},
    {"         ▀█     ▓▓▓ ▓▓▓    ▓▓▓▓▓▓     ▓▓   ▓▓▓ ▓▓  ▓▓     ▓▓   ▓▓   ▓▓▓ ▓▓   ",
     "         44   222222222222222222222222222222222222222222223322233222222222222",
     "00000000000000003330333000033333300000330003330330033000002200022000333033000", true},
    {"          ▀█▄ ███     ███  █████████  ██      ███  █████████   ██      ███   ",
     "          444 222222222222222222222222222222222222222222222222222222222222222",
     "00000000000000000000000000000000000000000000000000000000000000000000000000000", true},
    {"            ▀▀█▄▄          ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ - - - · · ·",
     "            44444          4444444444444444444444 4 4 4 4 4 4",
     "", true},
    {"               ▀▀▀▀▀▀▀▀▀▀▀▀▀ANSI drawn for a new board - all are welcome: VX",
     "               4444444444444333911111111111113931111111113931111111111111193",
     "", true},
};
// clang-format on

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

struct ArtCheck {
  ArtFault fault = ArtFault::none;
  int column = 0;
};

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
    char fg = row.foreground[column - 1];
    bool digit = (fg >= '0' && fg <= '9') || (fg >= 'A' && fg <= 'F');
    if (fg == ' ' && glyph.ch != U' ') return {ArtFault::foreground_blank_under_a_glyph, column};
    if (fg != ' ' && !digit) return {ArtFault::foreground_not_0_to_9_or_A_to_F, column};
    if (bg_length == 0) continue;
    char bg = row.background[column - 1];
    if (bg != '-' && (bg < '0' || bg > '7'))
      return {ArtFault::background_not_0_to_7_or_dash, column};
  }
  return {};
}

template <int row, int column, ArtFault fault>
struct BannerMistake {
  static_assert(
      fault == ArtFault::none,
      "src/form/banner_art.cpp: a banner row has a mistake; the row, the column and the fault "
      "are named in 'BannerMistake<...>' in the lines above and below");
  static constexpr bool ok = true;
};

template <std::size_t... rows>
constexpr bool check_rows(std::index_sequence<rows...>) {
  return (BannerMistake<static_cast<int>(rows + 1), check_row(art[rows]).column,
                        check_row(art[rows]).fault>::ok &&
          ...);
}

static_assert(std::size(art) == 12, "src/form/banner_art.cpp: the banner has twelve rows");
static_assert(check_rows(std::make_index_sequence<std::size(art)>{}));

struct ArtCell {
  char ch;
  int foreground;  // -1: a blank that takes the colour of a neighbour
  int background;  // -1: the background in force
};

int hex_digit(char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; }

std::vector<ArtCell> cells_of(const ArtRow& row) {
  std::string text = cp437::from_utf8(row.text);
  std::vector<ArtCell> cells;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char fg = i < row.foreground.size() ? row.foreground[i] : ' ';
    char bg = i < row.background.size() ? row.background[i] : '-';
    cells.push_back({text[i], fg == ' ' ? -1 : hex_digit(fg), bg == '-' ? -1 : hex_digit(bg)});
  }
  // A blank joins the run before it on the same background, else the one after it.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].foreground >= 0) continue;
    if (i > 0 && cells[i - 1].background == cells[i].background) {
      cells[i].foreground = cells[i - 1].foreground;
      continue;
    }
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      if (cells[j].foreground >= 0) {
        cells[i].foreground = cells[j].foreground;
        break;
      }
    }
    if (cells[i].foreground < 0) cells[i].foreground = 7;
  }
  return cells;
}

std::vector<BannerRun> build_table() {
  std::vector<BannerRun> runs;
  for (const ArtRow& row : art) {
    std::size_t first = runs.size();
    for (const ArtCell& cell : cells_of(row)) {
      bool same = runs.size() > first && runs.back().foreground == cell.foreground &&
                  runs.back().background.value_or(-1) == cell.background;
      if (!same) {
        std::optional<int> background;
        if (cell.background >= 0) background = cell.background;
        runs.push_back({"", cell.foreground, background, false});
      }
      runs.back().text += cell.ch;
    }
    if (runs.size() > first) runs.back().ends_line = row.ends_line;
  }
  return runs;
}

}  // namespace

std::string_view banner_art_row(int row) { return art[row - 1].text; }

const std::vector<BannerRun>& banner_table() {
  static const std::vector<BannerRun> table = build_table();
  return table;
}
