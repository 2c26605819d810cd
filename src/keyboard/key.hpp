#pragma once
#include <cstdint>
#include <string>

// A key press as the PC keyboard reports it: a character code, or for keys
// without a character a zero and the scan code.
struct Key {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
  // A character that arrived as text (UTF-8): typed as it is, even where its
  // CP437 code is that of a control key (♥ is 03, ♪ is 0D).
  bool glyph = false;
  bool operator==(const Key&) const = default;

  bool is_character() const { return ascii != 0; }
  // The poll's view of it: one byte for a character key, 0 and the scan code otherwise.
  std::string as_poll_result() const {
    return is_character() ? std::string(1, static_cast<char>(ascii))
                          : std::string{'\0', static_cast<char>(scan)};
  }
};

namespace keys {

constexpr Key character(std::uint8_t ch) { return Key{ch, 0}; }
constexpr Key glyph(std::uint8_t ch) { return Key{ch, 0, true}; }
constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }

constexpr Key ctrl_c = character(3);
constexpr Key backspace = character(8);
constexpr Key tab = character(9);
constexpr Key ctrl_enter = character(10);
constexpr Key enter = character(13);
constexpr Key escape = character(27);

constexpr Key f1 = extended(59);  // F1-F10 are 59-68
constexpr Key f11 = extended(133);
constexpr Key f12 = extended(134);
constexpr Key home = extended(71);
constexpr Key up = extended(72);
constexpr Key page_up = extended(73);
constexpr Key left = extended(75);
constexpr Key right = extended(77);
constexpr Key end = extended(79);
constexpr Key down = extended(80);
constexpr Key page_down = extended(81);
constexpr Key insert = extended(82);
constexpr Key del = extended(83);
constexpr Key ctrl_left = extended(115);
constexpr Key ctrl_right = extended(116);
constexpr Key ctrl_end = extended(117);
constexpr Key shift_tab = extended(15);

constexpr Key function_key(int n) {
  return n <= 10 ? extended(static_cast<std::uint8_t>(58 + n)) : n == 11 ? f11 : f12;
}

// A typed character that code page 437 lacks: refused with a beep.
constexpr Key refused = extended(0);
// A complete key sequence that no entry of the table names: an extended key
// that ends the sign-off and that the line input ignores.
constexpr Key unnamed = extended(0xFF);

// Alt with a letter: the scan code of the letter's key.
Key alt_letter(char letter);
bool is_alt_letter(Key key);
// Alt with a digit, the minus or the equals sign: the PC's codes 120 to 131.
// Alt with any other sign is unnamed.
Key alt_sign(char sign);

}  // namespace keys
