/*
 * Builds a board file's text and swaps single lines in it by number, so a test can put a faulty
 * line at a known place.
 */
#include "support/board_file_text.hpp"

#include <sstream>

std::string small_board(const std::string& short_name) {
  std::string text = "# a test board\n"
                     "short_name = " + short_name + "\n"
                     "name = Testboard\n"
                     "dial_number = 555-0199\n"
                     "sign_off_bar = ==============\n"
                     "sign_off_name_line = \"   Tester    \"\n";
  for (int row = 1; row <= 12; ++row) {
    // The remainder keeps each row to one digit: row 12 reads "B2".
    text += "banner." + std::to_string(row) + ".text = \"B" + std::to_string(row % 10) + "\"\n";
    text += "banner." + std::to_string(row) + ".foreground = \"F9\"\n";
  }
  return text;
}

std::string with_line(const std::string& text, int number, const std::string& line) {
  std::istringstream lines(text);
  std::string out, each;
  // A number past the last line changes nothing.
  for (int at = 1; std::getline(lines, each); ++at) out += (at == number ? line : each) + "\n";
  return out;
}
