/*
 * Splits a board file's text into keys and values with their places, and keeps the one fault to be
 * told. The constructor cuts the text into numbered lines and hands each to entry, which stores a
 * value or records a fault; afterwards callers look values up and report faults of their own
 * through the same fault method. The values are copies and the map is filled only during
 * construction, so the text may go once the reader is built, and pointers to values last as long
 * as the reader.
 */
#include "board/board_file_reader.hpp"

#include <cstdio>
#include <utility>

#include "console/cp437.hpp"

namespace {

// What Windows editors write at the start of a UTF-8 file.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

int column_after(std::string_view line_start) {
  return 1 + static_cast<int>(character_count(line_start));
}

}  // namespace

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

namespace {

// What a sysop's editor writes where code page 437 has nothing, and what would do instead.
constexpr std::pair<char32_t, const char*> stand_ins[] = {
    {U'\u2018', "a straight ' would do"},  {U'\u2019', "a straight ' would do"},
    {U'\u201C', "a straight \" would do"}, {U'\u201D', "a straight \" would do"},
    {U'\u2013', "a - would do"},           {U'\u2014', "a - would do"},
    {U'\u2026', "three dots would do"},    {U'\u20AC', "EUR would do"},
};

std::string named_character(char32_t ch) {
  std::string glyph;
  cp437::append_utf8_char(glyph, ch);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  return glyph + " (" + code + ")";
}

}  // namespace

// The words start with a verb because callers put the key or name in front. With 14 as least and
// most the range reads "exactly 14 characters", with 1 and 20 "1 to 20 characters".
std::string fault_words(TextFault fault, TextLength length) {
  auto range = length.least == length.most
                   ? "exactly " + characters(length.least)
                   : std::to_string(length.least) + " to " + characters(length.most);
  switch (fault.kind) {
    case TextFault::none:
      return {};
    case TextFault::broken_utf8:
      return "is not valid UTF-8";
    case TextFault::not_in_code_page_437: {
      std::string words =
          "holds " + named_character(fault.character) + ": code page 437 has no such character";
      for (const auto& [ch, hint] : stand_ins) {
        if (ch == fault.character) words += std::string("; ") + hint;
      }
      return words;
    }
    case TextFault::a_blank_where_none_may_be:
      return "holds a blank, which it may not";
    case TextFault::too_long:
      return "is too long: " + characters(fault.found) + " (" + range + ")";
    // Said as "empty" because ranges such as 1 to 20 are missed from below only by a text of no
    // characters; a least above 1 would need other words.
    case TextFault::too_short:
      return "is empty (" + range + ")";
    case TextFault::wrong_length:
      return "must be " + range + ", and has " + std::to_string(fault.found);
  }
  return {};
}

BoardFileReader::BoardFileReader(std::string_view text) {
  if (text.substr(0, byte_order_mark.size()) == byte_order_mark)
    text.remove_prefix(byte_order_mark.size());
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A line end at the very end of the text starts no further line: "a = 1\n" is one line, and
    // end_line() then gives 2.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    entry(line, number);
  }
  lines_ = number;
}

void BoardFileReader::fault(int line, int column, const std::string& what) {
  // A line holds one entry, and so one fault at the most: the earlier line's stands.
  if (!problem_.empty() && line >= fault_line_) return;
  problem_ = std::to_string(line) + ":" + std::to_string(column) + ": " + what;
  fault_line_ = line;
}

const BoardFileReader::Value* BoardFileReader::value(const std::string& key, bool needed) {
  auto found = values_.find(key);
  if (found != values_.end()) return &found->second;
  // Missing keys are placed after the last line, so a fault on a real line replaces theirs, and
  // among several missing keys the first asked for is named.
  if (needed) fault(end_line(), 1, "the file ends without " + key);
  return nullptr;
}

void BoardFileReader::entry(std::string_view line, int number) {
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#') return;
  int key_column = column_after(line.substr(0, start));
  // The first = divides the line, so a value may hold more of them: "a = b = c" gives the key a
  // and the value "b = c".
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return fault(number, key_column, "a line is not key = value");
  std::string_view key = line.substr(start, equals - start);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
  std::size_t value_start = line.find_first_not_of(" \t", equals + 1);
  std::string_view value =
      value_start == std::string_view::npos ? std::string_view{} : line.substr(value_start);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // An empty value is placed just past the line's end: "name =" gives column 7.
  int column = column_after(
      line.substr(0, value_start == std::string_view::npos ? line.size() : value_start));
  if (!value.empty() && value.front() == '"') {
    // A lone quote is both first and last character, hence the test of the size. Quotes further
    // inside are kept as they stand.
    if (value.size() < 2 || value.back() != '"')
      return fault(number, column, "a quoted value does not end with a quote");
    value = value.substr(1, value.size() - 2);
    ++column;
  }
  std::string name(key);
  // The first value stays when a key comes again; the fault is said at the second.
  auto [at, added] =
      values_.try_emplace(name, Value{std::string(value), number, column, key_column});
  if (!added) {
    fault(number, key_column,
          name + " is given twice (first on line " + std::to_string(at->second.line) + ")");
  }
}
