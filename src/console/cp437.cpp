/*
 * Converts between CP437 bytes, Unicode and UTF-8 through the glyph table; the append functions
 * add to the caller's string and leave what it holds.
 */
#include "console/cp437.hpp"

#include "console/cp437_table.hpp"

namespace cp437 {
char32_t to_unicode(std::uint8_t code) { return glyphs[code]; }

std::optional<std::uint8_t> from_unicode(char32_t ch) { return code_of(ch); }

void append_utf8_char(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // U+2588, the full block, takes this branch and becomes E2 96 88.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

void append_utf8(std::string& out, std::uint8_t code) { append_utf8_char(out, glyphs[code]); }

std::string from_utf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char next = next_utf8(text, i);
    if (next.length == 0) {
      // A broken sequence costs one byte and gives one '?', so the loop still advances and
      // decoding resumes at the next byte.
      out += '?';
      ++i;
      continue;
    }
    i += next.length;
    // ASCII bypasses the table, since code_of finds no glyph for a control character and would
    // turn CR or LF into '?'.
    auto code = next.ch < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(next.ch))
                               : code_of(next.ch);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

}  // namespace cp437
