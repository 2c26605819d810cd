#pragma once
#include <string_view>

#include "console/plain_text.hpp"
#include "file/application_file.hpp"
#include "form/form_driver.hpp"
#include "form/run_outcome.hpp"
#include "run/run_report.hpp"

// The common end of every run, painted or plain, written as plain text at
// the cursor (`text`): how it ended (a failure, a limit in words,
// "*Break*"), the file closed so that every line handed to it is written
// (a failure there reported too; the first failure is the one the run ends
// with), the final prompt after a break or a failure when someone at a
// console can answer it, a line end when the connection is handed back,
// and the screen sent. The file is named as the caller is shown it.
RunReport end_the_run(const FormIo& io, PlainText& text, RunOutcome outcome, ApplicationFile& file);
