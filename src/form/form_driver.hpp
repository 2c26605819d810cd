#pragma once
#include <functional>

#include "board/board.hpp"
#include "console/display.hpp"
#include "console/plain_screen.hpp"
#include "console/text_console.hpp"
#include "file/application_file.hpp"
#include "file/file_medium.hpp"
#include "form/step_runner.hpp"
#include "loop/run_loop.hpp"
#include "run/run_report.hpp"
#include "terminal/terminal_device.hpp"

// What one run works with: the board it shows, the terminal, the display
// the screen is sent on, the run's loop of waits and where the application
// file goes.
struct FormIo {
  const Board& board;
  TerminalDevice& device;
  Display& display;
  RunLoop& loop;
  FileMedium& medium;
  StepRunner::CheckHook before_check = {};
  // The caller's connection goes on after the run (a board, a telnet
  // client): whatever is written last ends with a line end.
  bool hands_back_connection = false;
  // How a handle names the file: made safe in a caller's run (door mode,
  // every connection), where no handle ends the run and an empty one is
  // asked again.
  ApplicationFile::HandleNames handle_names = ApplicationFile::HandleNames::checked;
  // The plain form's first line: a caller of the web page leaves by the
  // page's button, and is told so.
  Words plain_intro = Words::plain_intro;
  // The painted form turned to plain text (its terminal's modes given back).
  std::function<void()> turned_plain = {};
};

// One application from the banner to the sign-off, painted on the text
// screen `console`, and the common end of every run: the report on
// screen, the file closed, the final prompt.
// With `plain`, a client that stops the program's echo or its suppressed
// go-aheads on the way is given the rest of the form (from the next group
// on) in plain text on it, every answer so far kept.
RunReport run_form(FormIo& io, TextConsole& console, PlainScreen* plain = nullptr);
