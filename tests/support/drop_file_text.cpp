/*
 * Builds drop file text from a sparse map, so that a test names only the lines it cares about; an
 * entry numbered 0 or above `count` is never looked up.
 */
#include "support/drop_file_text.hpp"

std::string drop_file_lines(std::size_t count, const std::map<std::size_t, std::string>& given) {
  std::string text;
  for (std::size_t line = 1; line <= count; ++line) {
    auto found = given.find(line);
    text += (found == given.end() ? std::string("0") : found->second) + "\r\n";
  }
  return text;
}

std::string door_sys(const std::string& node, const std::string& seconds, const std::string& graphics) {
  return drop_file_lines(31, {{1, "COM1:"}, {4, node}, {10, "Jo Tester"}, {18, seconds}, {19, "60"}, {20, graphics}});
}
