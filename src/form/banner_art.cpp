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
#include <utility>

#include "form/banner_rows.hpp"
#include "form/board.hpp"
#include "form/board_texts.hpp"

namespace {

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

static_assert(std::size(art) == banner_rows, "src/form/banner_art.cpp: the banner has twelve rows");
static_assert(check_rows(std::make_index_sequence<std::size(art)>{}));

}  // namespace

const Board& built_in_board() {
  static const Board board = [] {
    Board built;
    built.short_name = board_short_name;
    built.name = board_name;
    built.dial_number = board_dial_number;
    built.sign_off_bar = sign_off_bar;
    built.sign_off_name_line = sign_off_name_line;
    for (const ArtRow& row : art) built.art_text.emplace_back(row.text);
    built.banner = banner_runs(std::vector<ArtRow>(std::begin(art), std::end(art)));
    return built;
  }();
  return board;
}
