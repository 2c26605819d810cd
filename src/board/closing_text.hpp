#pragma once
#include <cstddef>
#include <string_view>

// The closing message's own words, around what the board gives (the file's
// name, the board's name and dial number), and the bound they set: its
// second line is the board's name, a blank, the dial number and
// `private_file`, and stays within the 80 columns of its row.
namespace closing_text {

inline constexpr std::string_view made_file = "Ok, I have now made a file called ";
inline constexpr std::string_view upload_it = "...  You must U/L this file to";
inline constexpr std::string_view private_file = " AS A PRIVATE FILE TO THE SYSOP!  After you";
inline constexpr std::string_view call_back =
    "have uploaded the application, call back in 24 hours to see if you have been";
inline constexpr std::string_view accepted = "accepted...";

inline constexpr std::size_t row_columns = 80;
// The board's name, a blank and its dial number together take at most this many characters.
inline constexpr std::size_t name_and_number_most = row_columns - private_file.size();
static_assert(name_and_number_most == 37);

}  // namespace closing_text
