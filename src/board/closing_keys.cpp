/*
 * Recognises the closing's keys in a board file and turns their values into CP437 lines and a
 * final prompt. read_closing takes the numbered lines in order up to the first one without a text,
 * checks each and measures it through filled_closing, then reads the prompt. It stops early once a
 * fault is told to the reader, so what it returns counts only while the reader is still sound.
 */
#include "board/closing_keys.hpp"

#include <algorithm>

#include "board/board_grammar.hpp"
#include "board/board_text_rules.hpp"
#include "board/numbered_key.hpp"
#include "console/cp437.hpp"
#include "console/text_marks.hpp"

namespace {

constexpr int most_lines = 8;
constexpr std::string_view line_parts[] = {"text", "color"};
constexpr std::size_t row_columns = 80;
constexpr std::size_t widest_prompt = 79;

std::string line_key(int number, const char* part) {
  return "closing." + std::to_string(number) + "." + part;
}

}  // namespace

bool closing_key(const std::string& key) {
  return key == "closing.final_prompt" || numbered_key(key, "closing", most_lines, line_parts);
}

std::string filled_closing(std::string text, std::string_view file, const ClosingValues& board) {
  // The values stand in the order of closing_marks, which is not the order of ClosingValues'
  // fields: a mark added or moved there must be added or moved here too.
  const std::string values[] = {std::string(file), board.name, board.dial_number, board.short_name};
  for (std::size_t i = 0; i < std::size(closing_marks); ++i)
    fill_mark(text, closing_marks[i], values[i]);
  return text;
}

Closing read_closing(BoardFileReader& reader, const ClosingValues& board, bool needed) {
  Closing closing;
  for (int number = 1; number <= most_lines; ++number) {
    const auto* text = reader.value(line_key(number, "text"), needed && number == 1);
    const auto* color = reader.value(line_key(number, "color"), false);
    if (!text) {
      if (color)
        reader.fault(color->line, color->key_column,
                     line_key(number, "color") + " has no " + line_key(number, "text"));
      // With closing.1.text and closing.3.text alone, number is 2 here and later finds 3: the
      // fault points at the key of closing.3.text and names closing.2.text as missing.
      for (int later = number + 1; later <= most_lines; ++later) {
        if (const auto* after = reader.value(line_key(later, "text"), false)) {
          reader.fault(after->line, after->key_column,
                       line_key(number, "text") +
                           " is missing: the closing's lines count from 1 without a gap");
          return closing;
        }
      }
      break;
    }
    if (TextFault glyphs = glyph_fault(text->text); glyphs.kind != TextFault::none) {
      reader.fault(text->line, text->column + glyphs.column - 1,
                   line_key(number, "text") + " " + fault_words(glyphs, {}));
      return closing;
    }
    ClosingLine line{cp437::from_utf8(text->text), 15};
    if (color) {
      auto digit =
          color->text.size() == 1 ? board_grammar::colour_digit(color->text[0]) : std::nullopt;
      if (!digit) {
        reader.fault(color->line, color->column,
                     line_key(number, "color") + " is one colour, 0-9 or A-F");
        return closing;
      }
      line.color = *digit;
    }
    // Measured after the change to CP437, where a character is one byte and so one column. {file}
    // counts as 15 columns instead of its own 6: a line of 71 characters with one {file} and no
    // other mark comes to 80 and just fits.
    std::size_t wide = filled_closing(line.text, std::string(widest_file_name, 'F'), board).size();
    if (wide > row_columns) {
      reader.fault(
          text->line, text->column,
          line_key(number, "text") + " is " + std::to_string(wide) +
              " columns wide with the board's name, number and short name in and the longest file "
              "name (at most " +
              std::to_string(row_columns) + ")");
      return closing;
    }
    closing.lines.push_back(std::move(line));
  }
  // A colour without its text leaves the loop by break, not by return: this stops the reading
  // before the prompt.
  if (!reader.sound()) return closing;
  const auto* prompt = reader.value("closing.final_prompt", needed);
  if (!prompt) return closing;
  TextLength length{1, widest_prompt};
  TextFault fault = glyph_fault(prompt->text);
  if (fault.kind == TextFault::none) fault = length_fault(prompt->text, length);
  if (fault.kind != TextFault::none) {
    reader.fault(prompt->line, prompt->column + fault.column - 1,
                 "closing.final_prompt " + fault_words(fault, length));
    return closing;
  }
  closing.final_prompt = cp437::from_utf8(prompt->text);
  return closing;
}
