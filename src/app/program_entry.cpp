// The program's own run: the process's terminal and its current folder.
// Built into each program separately, so that the CP437 build can differ
// from the default one in how it talks to the terminal.
#include "app/form_driver.hpp"
#include "app/posix_file_medium.hpp"
#include "console/posix_terminal.hpp"
#include "console/screen.hpp"
#include "console/terminal_dialect.hpp"

int run_form() {
  PosixTerminal terminal;
  TextConsole console;
  Screen screen(console, terminal, build_dialect);
  KeyboardInput keyboard(terminal, screen, build_dialect.cp437);
  PosixFileMedium medium;
  FormIo io{terminal, console, screen, keyboard, medium};
  return run_form(io);
}
