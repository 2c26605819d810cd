/*
 * Turns Alt chords into the extended codes of a PC keyboard, and tells the letter chords from
 * other keys.
 */
#include "keyboard/key.hpp"

#include <cctype>
#include <string_view>

namespace keys {
namespace {

// The PC scan code of each letter key, a to z.
constexpr std::uint8_t letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

Key alt_letter(char letter) {
  int lower = std::tolower(static_cast<unsigned char>(letter));
  // The letter must be a to z in either case, as it indexes the table: 'C' gives 2, so scan code
  // 46.
  return extended(letter_scan[lower - 'a']);
}

Key alt_sign(char sign) {
  // '1' gives 120 and '9' gives 128; '0' comes after them.
  if (sign >= '1' && sign <= '9') return extended(static_cast<std::uint8_t>(120 + sign - '1'));
  if (sign == '0') return extended(129);
  if (sign == '-') return extended(130);
  if (sign == '=') return extended(131);
  return unnamed;
}

bool is_alt_letter(Key key) {
  if (key.is_character()) return false;
  for (std::uint8_t scan : letter_scan) {
    if (scan == key.scan) return true;
  }
  return false;
}

}  // namespace keys
