#pragma once
#include <functional>

#include "app/file_medium.hpp"
#include "console/display.hpp"
#include "console/keyboard_input.hpp"
#include "console/terminal_device.hpp"
#include "console/text_console.hpp"

// What one run works with: the terminal, the screen model and its display,
// the keyboard and where the application file goes.
struct FormIo {
  TerminalDevice& device;
  TextConsole& console;
  Display& display;
  KeyboardInput& keyboard;
  FileMedium& medium;
  std::function<void(int step)> before_check = {};
};

// The program's entry: one application from the banner to the sign-off on
// the process's own terminal and current folder. Returns the exit status, 0.
int run_form();

// The same run on the given terminal and medium.
int run_form(FormIo& io);
