#pragma once
#include <string>
#include <vector>

// The program's entry: the command line, then one application from the
// banner to the sign-off on the caller's connection and the current folder.
// Returns the exit status: 0 for every run, 2 for a bad command line or
// drop file.
int run_program(const std::vector<std::string>& arguments);
