#include "console/window_message.hpp"

#include <algorithm>
#include <sstream>

#include "console/escape_sequences.hpp"
#include "console/form_layout.hpp"

bool large_enough(TerminalDevice::WindowSize size) {
  return (size.columns == 0 && size.rows == 0) ||
         (size.columns >= form_layout::least_window.columns &&
          size.rows >= form_layout::least_window.rows);
}

std::string window_message(TerminalDevice::WindowSize size) {
  std::string text = "This form needs a window of at least " +
                     std::to_string(form_layout::least_window.columns) + " x " +
                     std::to_string(form_layout::least_window.rows) + " (this one is " +
                     std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                     "). Make it larger; Ctrl+\\ leaves.";
  std::size_t width = size.columns > 0 ? static_cast<std::size_t>(size.columns) : 80;
  std::string out = std::string(esc::reset_attributes) + esc::cursor_home + esc::erase_display;
  // A window narrower than the message's longest word is too narrow to
  // wrap it in: the message goes on one line for the terminal to wrap as
  // it can, rather than a character a row.
  std::size_t longest = 0;
  std::istringstream measured(text);
  for (std::string word; measured >> word;) longest = std::max(longest, word.size());
  if (width < longest) return out + esc::autowrap_on + text + "\r\n";
  std::istringstream words(text);
  std::string word;
  std::size_t column = 0;
  while (words >> word) {
    if (column > 0 && column + 1 + word.size() > width) {
      out += "\r\n";
      column = 0;
    }
    if (column > 0) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out + "\r\n";
}
