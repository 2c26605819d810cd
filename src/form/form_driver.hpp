#pragma once
#include "board/board.hpp"
#include "console/display.hpp"
#include "console/text_console.hpp"
#include "file/file_medium.hpp"
#include "form/form_steps.hpp"
#include "loop/run_loop.hpp"
#include "run/run_report.hpp"
#include "terminal/terminal_device.hpp"

// What one run works with: the board it shows, the terminal, the screen
// model and its display, the run's loop of waits and where the application
// file goes.
struct FormIo {
  const Board& board;
  TerminalDevice& device;
  TextConsole& console;
  Display& display;
  RunLoop& loop;
  FileMedium& medium;
  FormSteps::CheckHook before_check = {};
  // The caller's connection goes on after the run (a board, a telnet
  // client): whatever is written last ends with a line end, so that what
  // the other side writes next starts a row of its own.
  bool hands_back_connection = false;
};

// One application from the banner to the sign-off, and the common end of
// every run: the report on screen, the file closed, the final prompt.
RunReport run_form(FormIo& io);
