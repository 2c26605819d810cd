/*
 * Chooses one action from the first argument and treats anything left over as a usage error. The
 * result starts out as a plain form run; the branches then change it, or leave through a helper
 * that sets the error action and its message together.
 */
#include "door/command_line.hpp"

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  auto problem = [&](std::string text) {
    line.action = CommandLine::Action::usage_error;
    line.problem = std::move(text);
    return line;
  };
  if (arguments.empty()) return line;
  // Element 0 is already an option, so the list must come without the program's own name.
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h") {
    line.action = CommandLine::Action::help;
  } else if (first == "--version") {
    line.action = CommandLine::Action::version;
  } else if (first == "-d") {
    if (arguments.size() < 2 || arguments[1].empty()) return problem("-d needs a drop file");
    line.action = CommandLine::Action::door;
    line.drop_file = arguments[1];
    // The drop file is already stored here and stays in the result, so callers must go by the
    // action, not by whether drop_file is filled.
    if (arguments.size() > 2) return problem("unexpected '" + arguments[2] + "'");
    return line;
  } else if (!first.empty() && first[0] == '-') {
    return problem("unknown option '" + first + "'");
  } else {
    return problem("unexpected '" + first + "'");
  }
  // Reached by help and version only: "--help x" gives "unexpected 'x'".
  if (arguments.size() > 1) return problem("unexpected '" + arguments[1] + "'");
  return line;
}

std::string usage_text() {
  return "Usage: bbsapply              the membership application on this terminal\n"
         "       bbsapply -d FILE      as a door, with FILE a DOOR32.SYS drop file\n"
         "       bbsapply --help | --version\n"
         "\n"
         "The form needs a window of at least 80 x 24. Ctrl+\\ leaves at any time;\n"
         "the answers given so far are in HANDLE.APP in the current folder.\n";
}

std::string version_text() { return "bbsapply 1.1\n"; }
