#pragma once
#include <string>
#include <vector>

// What the command line asks for. A run without arguments is the form on
// standard input and output; `-d FILE` is door mode with a DOOR32.SYS drop
// file; anything else is a usage error, found before anything is drawn.
struct CommandLine {
  enum class Action { form, door, help, version, usage_error };
  Action action = Action::form;
  std::string drop_file;  // for door
  std::string problem;    // for usage_error
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string usage_text();
std::string version_text();
