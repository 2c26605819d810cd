#pragma once
#include <string>

#include "review/application_record.hpp"

// The sysop's commands, writing to standard output (and a note for each
// file skipped, or the one problem, to standard error). Each returns the
// exit status: 0 when it listed or showed something, 1 when the folder held
// no application, 2 for a folder or file that cannot be read or is not an
// application. The text is UTF-8 under a UTF-8 locale, else ASCII. Files
// are read by the questionnaire's file `labels`.
// `columns`: the board's answers shown beside the handle (none: the first
// two); the table shares the terminal's width (COLUMNS, else 80).
// `states`: only the applications in one of these (none: all).
int list_command(const std::string& folder, bool backups, bool json, const FileLabels& labels,
                 const std::vector<std::string>& columns = {},
                 const std::vector<std::string>& states = {});
int show_command(const std::string& file, bool json, const FileLabels& labels);
