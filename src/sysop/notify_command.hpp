#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "review/application_record.hpp"

// How --notify runs: where its messages go (the mail transport's sendmail
// interface), how long it waits for another --notify that holds the
// folder, and where it says what it did for the sysop's log (a mail handed
// over, a failure; `severity` as syslog has it).
struct NotifySettings {
  std::string address;
  std::string sendmail = "/usr/sbin/sendmail";
  std::chrono::milliseconds folder_wait{30000};
  std::function<void(int severity, const std::string& text)> log = [](int, const std::string&) {};
};

// --notify: tells the address of each application in `folder` that has
// ended (whole or cut short) and has not been told yet, one message each
// through sendmail (`-t -oi`), oldest first. Only the program's own files
// are told (not one another user planted). An application whose run is
// still under way (its file locked by the run, or nothing in it yet) waits
// for a later run, and is said to; a numbered backup is never told (it
// was, when it was the application). What is told is recorded before its
// message goes, so that none is ever told twice: a message that fails is
// taken back out of the record, and a record that cannot be written stops
// the run before anything more is told. Files are read by the
// questionnaire's `labels`; those told already are not opened at all.
// Returns the exit status: 0 when every message went (or there was none),
// 1 when one failed, 2 when the folder or the record of what was told
// cannot be used.
int notify_command(const std::string& folder, const FileLabels& labels,
                   const NotifySettings& settings);
