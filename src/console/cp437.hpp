#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Code page 437: what each byte looks like on a PC screen.
namespace cp437 {

// The Unicode character that shows byte `code`. Byte 0 shows as a blank.
char32_t to_unicode(std::uint8_t code);

// The byte whose glyph is `ch`, if code page 437 has it.
std::optional<std::uint8_t> from_unicode(char32_t ch);

// Appends the UTF-8 form of the glyph of `code`.
void append_utf8(std::string& out, std::uint8_t code);

// Appends what shows the glyph of `code` on a terminal of CP437 or of
// UTF-8: byte 0 as a blank, and on a CP437 terminal a control byte, which
// would act instead of showing, as a small square (FEh).
inline void append_glyph(std::string& out, std::uint8_t code, bool cp437_terminal) {
  if (code == 0) {
    out += ' ';
  } else if (!cp437_terminal) {
    append_utf8(out, code);
  } else if (code < 0x20 || code == 0x7F) {
    out += '\xFE';
  } else {
    out += static_cast<char>(code);
  }
}

// Appends `ch` as UTF-8.
void append_utf8_char(std::string& out, char32_t ch);

// The CP437 form of a UTF-8 string; characters the code page lacks become '?'.
std::string from_utf8(std::string_view text);

}  // namespace cp437
