/*
 * Passes the arguments after the program's name, none when argc is 0, to run_program.
 */
#include <string>
#include <vector>

#include "program/program_entry.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return run_program(arguments);
}
