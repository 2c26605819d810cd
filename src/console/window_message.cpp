#include "console/window_message.hpp"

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
    // A word wider than the window is broken where it must be.
    while (column + word.size() > width) {
      out += word.substr(0, width - column) + "\r\n";
      word.erase(0, width - column);
      column = 0;
    }
    out += word;
    column += word.size();
  }
  return out + "\r\n";
}
