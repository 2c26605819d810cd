#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "console/cp437_table.hpp"

// Texts a sysop writes readably, in UTF-8, and the program shows as CP437
// bytes: the compiler converts them, and finds what code page 437 lacks.

// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Text {
  char bytes[N]{};
  consteval Utf8Text(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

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
    if (!cp437::code_of(next.ch)) return {TextFault::not_in_code_page_437, column};
    i += next.length;
  }
  return {};
}

// The CP437 bytes of a UTF-8 text; what the code page lacks becomes '?',
// which the text's check has already refused.
template <Utf8Text text>
consteval auto cp437_bytes_of() {
  constexpr std::string_view utf8 = text.view();
  std::array<char, character_count(utf8)> out{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < utf8.size(); ++at) {
    auto next = cp437::next_utf8(utf8, i);
    auto code = next.length ? cp437::code_of(next.ch) : std::nullopt;
    out[at] = code ? static_cast<char>(*code) : '?';
    i += next.length == 0 ? 1 : next.length;
  }
  return out;
}

template <Utf8Text text>
inline constexpr auto cp437_storage = cp437_bytes_of<text>();

// `cp437_text<"Zül">` is the CP437 string "Z\x81l".
template <Utf8Text text>
inline constexpr std::string_view cp437_text{cp437_storage<text>.data(),
                                             cp437_storage<text>.size()};
