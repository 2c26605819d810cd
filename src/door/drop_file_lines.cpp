/*
 * Cuts a drop file's text into lines and gives them back as trimmed text or range-checked numbers.
 * The constructor fills the list; number() then fetches its line through text() and passes what is
 * wrong to fault(). The lines are views into the caller's text, which has to outlive the object.
 */
#include "door/drop_file_lines.hpp"

#include <charconv>

#include "run/answer_text.hpp"

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == answer_text::end_of_file_mark;
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

DropFileLines::DropFileLines(std::string_view text) {
  // What ends the file: an end-of-file byte, blanks, empty lines.
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Empty lines in between are kept, so that line numbers match the file: "a\n\nb\r\n" gives "a",
  // "" and "b".
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.push_back(line);
    // Without this, npos + 1 would wrap to 0 and the last line be added without end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::string_view DropFileLines::text(std::size_t number) const {
  // A line number out of range gives an empty view, which number() reports as not a number.
  return number >= 1 && number <= lines_.size() ? trimmed(lines_[number - 1]) : std::string_view{};
}

void DropFileLines::fault(std::size_t number, const std::string& what) {
  if (problem_.empty()) problem_ = "line " + std::to_string(number) + ": " + what;
}

std::optional<int> DropFileLines::number(std::size_t number, const char* what, int most) {
  std::string_view line = text(number);
  std::string name(what);
  bool negative = !line.empty() && line.front() == '-';
  if (negative) line.remove_prefix(1);
  long long value = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (line.empty() || end != line.data() + line.size() ||
      (error != std::errc{} && error != std::errc::result_out_of_range)) {
    fault(number, name + " is not a number");
    return std::nullopt;
  }
  std::string shown = std::string(negative ? "-" : "") + std::string(line);
  if (negative && value != 0) {
    fault(number, name + " " + shown + " is negative");
    return std::nullopt;
  }
  // On overflow from_chars leaves value at 0, so the error is tested beside it.
  if (error == std::errc::result_out_of_range || value > most) {
    fault(number, name + " " + shown + " is more than " + std::to_string(most));
    return std::nullopt;
  }
  return static_cast<int>(value);
}
