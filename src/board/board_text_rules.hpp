#pragma once
#include <cstddef>
#include <string_view>

#include "console/cp437_table.hpp"

// The rules a board's texts are held to, wherever they are read (the
// built-in board when the program is built, a board file at the start).
// Texts are written in UTF-8 as they show and shown in CP437.

// The first fault in a text, with its column (1 for the first character).
struct TextFault {
  enum Kind {
    none,
    broken_utf8,
    not_in_code_page_437,
    a_blank_where_none_may_be,
    too_long,
    too_short,
    wrong_length,
  };
  Kind kind = none;
  int column = 0;
  char32_t character = 0;  // the one code page 437 lacks
  std::size_t found = 0;   // the characters a text of the wrong length has
};

// How many characters a UTF-8 text has; a broken byte counts as one.
constexpr std::size_t character_count(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    auto next = cp437::next_utf8(utf8, i);
    i += next.length == 0 ? 1 : next.length;
  }
  return count;
}

// The first character that is not valid UTF-8 or that code page 437 lacks.
constexpr TextFault glyph_fault(std::string_view utf8) {
  int column = 1;
  for (std::size_t i = 0; i < utf8.size(); ++column) {
    auto next = cp437::next_utf8(utf8, i);
    if (next.length == 0) return {TextFault::broken_utf8, column};
    if (!cp437::code_of(next.ch)) return {TextFault::not_in_code_page_437, column, next.ch};
    i += next.length;
  }
  return {};
}

// The texts a sysop brands.
enum class BoardText {
  short_name,          // asked about in question 9, "What Would You Contribute To VX?"
  name,                // the board that receives the upload
  dial_number,         // its dial-up number, without blanks
  sign_off_bar,        // drawn above and below the name line
  sign_off_name_line,  // three blanks, the sign-off handle, two blanks
};

// How many characters each may have.
struct TextLength {
  std::size_t least, most;
};
constexpr TextLength text_length(BoardText text) {
  switch (text) {
    case BoardText::short_name:
      return {1, 20};
    case BoardText::name:
      return {1, 35};  // a blank and a number of one character still fit beside it
    case BoardText::dial_number:
      return {1, 36};
    case BoardText::sign_off_bar:
      return {14, 14};
    case BoardText::sign_off_name_line:
      return {13, 13};
  }
  return {0, 0};
}

// The board's name, a blank and its dial number stand on one row of the
// built-in closing message, before " AS A PRIVATE FILE TO THE SYSOP!  After
// you" (43 characters) within its 80: together at most this many.
inline constexpr std::size_t name_and_number_most = 37;

constexpr TextFault length_fault(std::string_view utf8, TextLength length) {
  std::size_t count = character_count(utf8);
  if (length.least == length.most && count != length.least) {
    return {TextFault::wrong_length, static_cast<int>(std::min(count, length.most) + 1), 0, count};
  }
  if (count < length.least) return {TextFault::too_short, static_cast<int>(count + 1), 0, count};
  if (count > length.most)
    return {TextFault::too_long, static_cast<int>(length.most + 1), 0, count};
  return {};
}

constexpr TextFault blank_fault(std::string_view utf8) {
  std::size_t at = utf8.find(' ');
  if (at == std::string_view::npos) return {};
  return {TextFault::a_blank_where_none_may_be,
          static_cast<int>(character_count(utf8.substr(0, at)) + 1)};
}

// The first fault of one text by its own rule; the rule the name and the
// number share is checked apart, with both at hand.
constexpr TextFault board_text_fault(BoardText text, std::string_view utf8) {
  TextFault glyphs = glyph_fault(utf8);
  if (glyphs.kind != TextFault::none) return glyphs;
  if (text == BoardText::dial_number) {
    if (TextFault blank = blank_fault(utf8); blank.kind != TextFault::none) return blank;
  }
  return length_fault(utf8, text_length(text));
}
