/*
 * Puts the test board in front of a command line unless a word already begins with --board or
 * --check-board, so the form --board=FILE counts too.
 */
#include "support/program_arguments.hpp"

std::vector<std::string> program_arguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.rfind("--board", 0) == 0 || argument.rfind("--check-board", 0) == 0)
      return arguments;
  }
  std::vector<std::string> named{"--board", test_board_file};
  named.insert(named.end(), arguments.begin(), arguments.end());
  return named;
}

std::string board_words() { return " --board " + test_board_file; }
