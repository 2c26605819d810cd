#pragma once
#include <functional>
#include <string>
#include <vector>

#include "file/file_medium.hpp"
#include "form/form_steps.hpp"
#include "console/display.hpp"
#include "keyboard/keyboard_input.hpp"
#include "console/terminal_device.hpp"
#include "console/text_console.hpp"

// How a run ended, for the sysop's log.
struct RunReport {
  enum class Ending { normal, break_key, hang_up, time_limit, idle_limit, failed };
  Ending ending = Ending::normal;
  std::string failure;    // the message and where, for failed
  std::string file_name;  // the display name, once the file was opened
  std::size_t answers_on_disk = 0;
};

// How a break, a hang-up or a limit is reported.
RunReport::Ending ending_for(KeyboardInput::Cause cause);

// What one run works with: the terminal, the screen model and its display,
// the keyboard and where the application file goes.
struct FormIo {
  TerminalDevice& device;
  TextConsole& console;
  Display& display;
  KeyboardInput& keyboard;
  FileMedium& medium;
  FormSteps::CheckHook before_check = {};
  RunReport* report = nullptr;
};

// The same run on the given terminal and medium.
int run_form(FormIo& io);
