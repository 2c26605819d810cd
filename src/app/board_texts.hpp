#pragma once
#include <string_view>

// The board's own texts. A sysop changes these, and the banner art in
// banner_art.cpp, before building.

// The board's short name, asked about in question 9: "What Would You
// Contribute To VX?".
inline constexpr std::string_view board_short_name = "VX";

// The board that receives the upload, and its dial-up number, written
// without blanks; the name, a blank and the number take at most 37
// characters so that the closing message's second line stays on one row.
inline constexpr std::string_view board_name = "Quillmoor";
inline constexpr std::string_view board_dial_number = "555-0142";

// The sign-off, in CP437: shades rising to a full block and falling back
// (B0 B0 B1 B1 B2 B2 DB DB B2 B2 B1 B1 B0 B0), and the sign-off name line,
// "   Zül Vêrn  " with ü and ê as CP437 bytes 81 and 88.
inline constexpr std::string_view sign_off_bar =
    "\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0";
inline constexpr std::string_view sign_off_name_line = "   Z\x81l V\x88rn  ";

static_assert(board_name.size() + 1 + board_dial_number.size() <= 37);
static_assert(sign_off_bar.size() == 14);
static_assert(sign_off_name_line.size() == 13);
