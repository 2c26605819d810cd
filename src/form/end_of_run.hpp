#pragma once
#include <string>

#include "console/display.hpp"
#include "console/plain_text.hpp"
#include "file/application_file.hpp"
#include "form/run_outcome.hpp"
#include "loop/run_loop.hpp"
#include "run/run_report.hpp"
#include "terminal/terminal_device.hpp"

// Where the common end of every run (painted or plain) goes: plain text at
// the cursor, the screen it is sent on, the run's loop and its terminal.
struct RunEnd {
  PlainText& text;
  Display& display;
  RunLoop& loop;
  TerminalDevice& device;
  // The caller's connection goes on after the run (a board, a telnet
  // client): whatever is written last ends with a line end, so that what
  // the other side writes next starts a row of its own.
  bool hands_back_connection = false;
};

// The common end of every run: how it ended told in plain text (a failure,
// a limit in words, "*Break*"), the file closed so that every line handed
// to it is written (a failure there reported too; the first failure is
// the one the run ends with), the final prompt after a break or a failure
// when someone at a console can answer it, and the screen sent.
RunReport end_the_run(const RunEnd& end, RunOutcome outcome, ApplicationFile& file,
                      const std::string& file_name);
