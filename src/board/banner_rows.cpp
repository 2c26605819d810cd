/*
 * Turns banner art, written as a text beside two masks, into runs of one colour, and puts the
 * faults check_row finds into words. banner_of takes each row through cells_of, which lays text
 * and masks together as cells and gives every blank a foreground, then joins neighbouring cells of
 * equal colours. Neither checks its input: rows must have passed check_row first, as
 * parse_board_file sees to.
 */
#include "board/banner_rows.hpp"

namespace {

struct ArtCell {
  char ch;
  std::optional<int> foreground;  // none: a blank that takes the colour of a neighbour
  std::optional<int> background;  // none: the background in force
};

std::vector<ArtCell> cells_of(const ArtRow& row) {
  // Converted first because the masks hold one byte a cell: in CP437 the text does too, so one
  // index serves all three, while in UTF-8 a block glyph takes three bytes.
  std::string text = cp437::from_utf8(row.text);
  std::vector<ArtCell> cells;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char fg = i < row.foreground.size() ? row.foreground[i] : ' ';
    char bg = i < row.background.size() ? row.background[i] : '-';
    cells.push_back(
        {text[i], board_grammar::colour_digit(fg), board_grammar::background_digit(bg)});
  }
  // A blank joins the run before it on the same background, else the one after it.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].foreground) continue;
    // Going left to right, the cell before already has its foreground, so a stretch of blanks
    // passes it on. With text "A  B", foreground "4  2" and background "--1-", the first blank
    // takes 4; the second, on background 1, looks ahead and takes 2.
    if (i > 0 && cells[i - 1].background == cells[i].background) {
      cells[i].foreground = cells[i - 1].foreground;
      continue;
    }
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      if (cells[j].foreground) {
        cells[i].foreground = cells[j].foreground;
        break;
      }
    }
    // No cell to the right has a colour either, as in a row of blanks. banner_of dereferences
    // every foreground, so none may stay empty.
    if (!cells[i].foreground) cells[i].foreground = 7;
  }
  return cells;
}

}  // namespace

const char* art_fault_text(ArtFault fault) {
  switch (fault) {
    case ArtFault::none:
      return "no fault";
    case ArtFault::broken_utf8:
      return "the text is not valid UTF-8";
    case ArtFault::glyph_not_in_code_page_437:
      return "code page 437 has no such character";
    case ArtFault::row_wider_than_80_columns:
      return "the row is wider than 80 columns";
    case ArtFault::foreground_mask_shorter_than_row:
      return "the foreground mask is shorter than the row";
    case ArtFault::foreground_mask_longer_than_row:
      return "the foreground mask is longer than the row";
    case ArtFault::foreground_not_0_to_9_or_A_to_F:
      return "a foreground is not 0-9 or A-F";
    case ArtFault::foreground_blank_under_a_glyph:
      return "a blank in the foreground mask stands under a character";
    case ArtFault::background_mask_shorter_than_row:
      return "the background mask is shorter than the row";
    case ArtFault::background_mask_longer_than_row:
      return "the background mask is longer than the row";
    case ArtFault::background_not_0_to_7_or_dash:
      return "a background is not 0-7 or -";
  }
  return "";
}

ArtPart art_fault_part(ArtFault fault) {
  switch (fault) {
    case ArtFault::foreground_mask_shorter_than_row:
    case ArtFault::foreground_mask_longer_than_row:
    case ArtFault::foreground_not_0_to_9_or_A_to_F:
    case ArtFault::foreground_blank_under_a_glyph:
      return ArtPart::foreground;
    case ArtFault::background_mask_shorter_than_row:
    case ArtFault::background_mask_longer_than_row:
    case ArtFault::background_not_0_to_7_or_dash:
      return ArtPart::background;
    default:
      return ArtPart::text;
  }
}

std::vector<BannerRow> banner_of(const std::vector<ArtRow>& rows) {
  std::vector<BannerRow> banner;
  for (const ArtRow& row : rows) {
    BannerRow painted{{}, row.ends_line};
    for (const ArtCell& cell : cells_of(row)) {
      PaintedText& runs = painted.runs;
      // '-' and '0' differ here, as none and 0, and so split a run.
      bool same = !runs.empty() && runs.back().color == *cell.foreground &&
                  runs.back().background == cell.background;
      if (!same) runs.push_back({*cell.foreground, "", cell.background});
      runs.back().text += cell.ch;
    }
    banner.push_back(std::move(painted));
  }
  return banner;
}
