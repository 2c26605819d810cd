#pragma once
#include <string>

#include "review/application_record.hpp"

// --notify: tells `address` of each application in `folder` that has
// ended (whole or cut short) and has not been told yet, one message each
// through `sendmail` (its sendmail interface, `-t -oi`), oldest first.
// An application whose run is still under way (its file locked by the
// run, or nothing in it yet) waits for a later run; a numbered backup is
// never told (it was, when it was the application). Once the program
// takes a message, that application is never told again; when it fails,
// a line on standard error says why and the next run tells it. Files are
// read by the questionnaire's `labels`. Returns the exit status: 0 when
// every message went (or there was none), 1 when one failed, 2 when the
// folder or the record of what was told cannot be used.
int notify_command(const std::string& folder, const std::string& address,
                   const std::string& sendmail, const FileLabels& labels);
