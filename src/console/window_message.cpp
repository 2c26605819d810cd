#include "console/window_message.hpp"

#include <algorithm>
#include <sstream>

#include "console/cp437.hpp"
#include "console/escape_sequences.hpp"
#include "console/form_layout.hpp"
#include "console/text_marks.hpp"

bool large_enough(TerminalDevice::WindowSize size) {
  return (size.columns == 0 && size.rows == 0) ||
         (size.columns >= form_layout::least_window.columns &&
          size.rows >= form_layout::least_window.rows);
}

namespace {

std::string sides(TerminalDevice::WindowSize size) {
  return std::to_string(size.columns) + " x " + std::to_string(size.rows);
}

// The terminal's bytes for CP437 text.
std::string encoded(const std::string& text, Charset charset) {
  std::string out;
  for (char ch : text)
    cp437::append_glyph(out, static_cast<std::uint8_t>(ch), charset == Charset::cp437);
  return out;
}

}  // namespace

std::string window_message(TerminalDevice::WindowSize size, std::string_view words,
                           Charset charset) {
  std::string text(words);
  fill_mark(text, "{least}", sides(form_layout::least_window));
  fill_mark(text, "{size}", sides(size));
  std::size_t width = size.columns > 0 ? static_cast<std::size_t>(size.columns) : 80;
  std::string out = std::string(esc::reset_attributes) + esc::cursor_home + esc::erase_display;
  // A window narrower than the message's longest word is too narrow to
  // wrap it in: the message goes on one line for the terminal to wrap as
  // it can, rather than a character a row.
  std::size_t longest = 0;
  std::istringstream measured(text);
  for (std::string word; measured >> word;) longest = std::max(longest, word.size());
  if (width < longest) return out + esc::autowrap_on + encoded(text, charset) + "\r\n";
  std::istringstream each(text);
  std::string word;
  std::size_t column = 0;
  while (each >> word) {
    if (column > 0 && column + 1 + word.size() > width) {
      out += "\r\n";
      column = 0;
    }
    if (column > 0) {
      out += ' ';
      ++column;
    }
    out += encoded(word, charset);
    column += word.size();
  }
  return out + "\r\n";
}
