#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Code page 437 as constant data, usable at compile time: the board's texts
// and the banner art are checked and converted by the compiler with it.
namespace cp437 {

// One entry per byte, in byte order. 00 shows as a blank, FF as a no-break space.
// clang-format off
inline constexpr std::array<char32_t, 256> glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 00-07 ☺☻♥♦♣♠•
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 08-0F ◘○◙♂♀♪♫☼
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 10-17 ►◄↕‼¶§▬↨
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 18-1F ↑↓→←∟↔▲▼
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',      // 20-27
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',       // 28-2F
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',       // 30-37
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',       // 38-3F
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',       // 40-47
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',       // 48-4F
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',       // 50-57
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',       // 58-5F
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',       // 60-67
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',       // 68-6F
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',       // 70-77
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',  // 78-7F ⌂
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80-87 Çüéâäàåç
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 88-8F êëèïîìÄÅ
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90-97 ÉæÆôöòûù
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 98-9F ÿÖÜ¢£¥₧ƒ
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0-A7 áíóúñÑªº
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8-AF ¿⌐¬½¼¡«»
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0-B7 ░▒▓│┤╡╢╖
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // B8-BF ╕╣║╗╝╜╛┐
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0-C7 └┴┬├─┼╞╟
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // C8-CF ╚╔╩╦╠═╬╧
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0-D7 ╨╤╥╙╘╒╓╫
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // D8-DF ╪┘┌█▄▌▐▀
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0-E7 αßΓπΣσµτ
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // E8-EF ΦΘΩδ∞φε∩
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0-F7 ≡±≥≤⌠⌡÷≈
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // F8-FF °∙·√ⁿ²■ nbsp
};
// clang-format on

// The byte whose glyph is `ch`, if code page 437 has it. Greek beta is taken
// for the sharp s (E1), which shares its glyph.
constexpr std::optional<std::uint8_t> code_of(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  if (ch == U'\u03B2') return 0xE1;
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20) continue;
    if (glyphs[code] == ch) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

// One character of UTF-8 text: its code point and how many bytes it took;
// 0 bytes for a broken sequence.
struct Utf8Char {
  char32_t ch;
  std::size_t length;
};
constexpr Utf8Char next_utf8(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t extra = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0 || at + extra >= text.size()) return {0, 0};
  char32_t ch = extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t k = 1; k <= extra; ++k) {
    auto cont = static_cast<unsigned char>(text[at + k]);
    if ((cont & 0xC0) != 0x80) return {0, 0};
    ch = (ch << 6) | (cont & 0x3F);
  }
  return {ch, extra + 1};
}

}  // namespace cp437
