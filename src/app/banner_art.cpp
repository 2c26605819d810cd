// The board's title banner: "vault of XENON", the board VX. A sysop who
// wants other art edits this file only.
//
// Each row is its text as it shows (UTF-8 here, CP437 on screen), then the
// foreground of every cell as a hex digit, then the background of every cell
// ('-' keeps the background in force, which is black). A blank under a blank
// joins the run before it when the background is the same, else the run after
// it. A row that does not end its own line is ended by the next row not
// fitting in the columns left (row 7: its last run ends at column 77).
#include <string_view>

#include "app/title_banner.hpp"
#include "console/cp437.hpp"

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

const std::vector<BannerRun>& banner_table() {
  static const std::vector<BannerRun> table = build_table();
  return table;
}
