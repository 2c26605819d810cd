/*
 * Turns the board's closing lines into painted runs, cutting each line at its {file} marks so that
 * the file's name gets its own colour while the text around it keeps the line's.
 */
#include "form/closing_message.hpp"

#include <string>

namespace {

// The file's name stands out in light green, wherever its line puts it.
constexpr int file_color = 10;

}  // namespace

std::vector<PaintedText> closing_message(std::string_view file_name, const Board& board) {
  ClosingValues values{board.short_name, board.name, board.dial_number};
  std::vector<PaintedText> lines;
  for (const ClosingLine& line : board.closing.lines) {
    PaintedText painted;
    std::string_view rest = line.text;
    for (auto at = rest.find("{file}"); at != std::string_view::npos; at = rest.find("{file}")) {
      if (at > 0)
        painted.push_back(
            {line.color, filled_closing(std::string(rest.substr(0, at)), file_name, values)});
      painted.push_back({file_color, std::string(file_name)});
      rest.remove_prefix(at + std::string_view("{file}").size());
    }
    // A line without text still gets one empty run, so that it prints as a blank row instead of
    // vanishing; a name that ends its line gets nothing behind it.
    if (!rest.empty() || painted.empty())
      painted.push_back({line.color, filled_closing(std::string(rest), file_name, values)});
    lines.push_back(std::move(painted));
  }
  return lines;
}
