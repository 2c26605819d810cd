#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "review/application_record.hpp"
#include "sysop/reply_sending.hpp"

// How --notify runs: the board's mail (the sysop's address is its
// `sysop_address`), whether all goes in one message (`digest`), and how
// long it waits for another --notify or --purge that holds the folder.
struct NotifySettings {
  BoardMailing mailing;
  bool digest = false;
  std::chrono::milliseconds folder_wait{30000};
};

// --notify: tells the sysop of each application in `folder` that has
// ended (whole or cut short) and has not been told yet, one message each
// through sendmail (`-t -oi`), oldest first, or with `digest` one message
// of them all; then mails each reply to a decision still due. Only the
// program's own files are told (not one another user planted). An
// application whose run is still under way (its file locked by the run, or
// nothing in it yet) waits for a later run, and is said to; a numbered
// backup is never told (it was, when it was the application). What is
// told is recorded before its message goes, so that none is ever told
// twice: a message that fails is taken back out of the record, and a
// record that cannot be written stops the run before anything more is
// told. Files are read by the questionnaire's `labels`; those told already
// are not opened at all. Each message handed over and each failure is
// logged. Returns the exit status: 0 when every message went (or there was
// none), 1 when one failed, 2 when the folder or its records cannot be used.
int notify_command(const std::string& folder, const FileLabels& labels,
                   const NotifySettings& settings);
