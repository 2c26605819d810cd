#pragma once
#include <string_view>

#include "form/cp437_text.hpp"

// The board's own texts. A sysop changes these, and the banner art in
// banner_art.cpp, before building. Each is written as it shows, in UTF-8;
// the compiler turns it into CP437 and stops the build, naming the text and
// the column, when one breaks the rule stated above it.

// The board's short name, asked about in question 9 ("What Would You
// Contribute To VX?"): 1 to 20 characters. The banner's credit line names
// the board too; it is part of the drawing in banner_art.cpp.
inline constexpr Utf8Text board_short_name_text = "VX";

// The board that receives the upload, and its dial-up number, written
// without blanks: the name, a blank and the number take at most 37
// characters, so that the closing message's second line stays on one row.
inline constexpr Utf8Text board_name_text = "Quillmoor";
inline constexpr Utf8Text board_dial_number_text = "555-0142";

// The sign-off: the bar of exactly 14 characters drawn above and below the
// name line of exactly 13 (three blanks, the 8-character sign-off handle,
// two blanks).
inline constexpr Utf8Text sign_off_bar_text = "░░▒▒▓▓██▓▓▒▒░░";
inline constexpr Utf8Text sign_off_name_line_text = "   Zül Vêrn  ";

// ---- Nothing to edit below: the texts in CP437, and their checks. ----

inline constexpr std::string_view board_short_name = cp437_text<board_short_name_text>;
inline constexpr std::string_view board_name = cp437_text<board_name_text>;
inline constexpr std::string_view board_dial_number = cp437_text<board_dial_number_text>;
inline constexpr std::string_view sign_off_bar = cp437_text<sign_off_bar_text>;
inline constexpr std::string_view sign_off_name_line = cp437_text<sign_off_name_line_text>;

namespace board_text_checks {

enum class BoardText {
  board_short_name,
  board_name,
  board_dial_number,
  sign_off_bar,
  sign_off_name_line
};

// A mistake stops the build here; the compiler's message names the text,
// the column and the kind of fault: BoardTextMistake<BoardText::board_name,
// 38, TextFault::too_long>.
template <BoardText text, int column, TextFault::Kind fault>
struct BoardTextMistake {
  static_assert(
      fault == TextFault::none,
      "src/form/board_texts.hpp: a board text breaks its rule; the text, the column and the "
      "fault are named in 'BoardTextMistake<...>' in the lines above and below");
  static constexpr bool ok = true;
};

constexpr TextFault length_fault(std::string_view utf8, std::size_t least, std::size_t most) {
  std::size_t length = character_count(utf8);
  if (least == most && length != least) {
    return {TextFault::wrong_length, static_cast<int>(std::min(length, most) + 1)};
  }
  if (length < least) return {TextFault::too_short, static_cast<int>(length + 1)};
  if (length > most) return {TextFault::too_long, static_cast<int>(most + 1)};
  return {};
}

constexpr TextFault first_of(TextFault a, TextFault b) { return a.kind != TextFault::none ? a : b; }

constexpr TextFault blank_fault(std::string_view utf8) {
  std::size_t at = utf8.find(' ');
  if (at == std::string_view::npos) return {};
  return {TextFault::a_blank_where_none_may_be,
          static_cast<int>(character_count(utf8.substr(0, at)) + 1)};
}

template <BoardText text, TextFault fault>
inline constexpr bool checked = BoardTextMistake<text, fault.column, fault.kind>::ok;

// The dial number shares a row with the name: together (and a blank) at most 37.
constexpr std::size_t most_dial_number_length(std::size_t name_length) {
  return name_length < 36 ? 36 - name_length : 1;
}

// The rule of each text, for the build's checks here and a board file's at
// the start; `name_length` is the board name's, which the number shares a
// row with.
constexpr TextFault board_text_fault(BoardText text, std::string_view utf8,
                                     std::size_t name_length) {
  switch (text) {
    case BoardText::board_short_name:
      return first_of(glyph_fault(utf8), length_fault(utf8, 1, 20));
    case BoardText::board_name:
      return first_of(glyph_fault(utf8), length_fault(utf8, 1, 35));
    case BoardText::board_dial_number:
      return first_of(first_of(glyph_fault(utf8), blank_fault(utf8)),
                      length_fault(utf8, 1, most_dial_number_length(name_length)));
    case BoardText::sign_off_bar:
      return first_of(glyph_fault(utf8), length_fault(utf8, 14, 14));
    case BoardText::sign_off_name_line:
      return first_of(glyph_fault(utf8), length_fault(utf8, 13, 13));
  }
  return {};
}

constexpr std::size_t name_length = character_count(board_name_text.view());

static_assert(checked<BoardText::board_short_name,
                      board_text_fault(BoardText::board_short_name, board_short_name_text.view(),
                                       name_length)>);
static_assert(
    checked<BoardText::board_name,
            board_text_fault(BoardText::board_name, board_name_text.view(), name_length)>);
static_assert(checked<BoardText::board_dial_number,
                      board_text_fault(BoardText::board_dial_number, board_dial_number_text.view(),
                                       name_length)>);
static_assert(
    checked<BoardText::sign_off_bar,
            board_text_fault(BoardText::sign_off_bar, sign_off_bar_text.view(), name_length)>);
static_assert(checked<BoardText::sign_off_name_line,
                      board_text_fault(BoardText::sign_off_name_line,
                                       sign_off_name_line_text.view(), name_length)>);

}  // namespace board_text_checks
