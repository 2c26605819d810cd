#pragma once
#include <string>
#include <string_view>

#include "review/application_folder.hpp"

// How the sysop reads one application: every label and answer, or JSON
// for scripts. Answers are CP437 in the file; `utf8` writes them in UTF-8,
// else in ASCII (a character ASCII lacks as '?'). Control bytes show as ^X
// in the text forms.

// An answer (CP437) and a file name as these reports show them.
std::string shown_text(std::string_view cp437_text, bool utf8);
std::string shown_name(std::string_view name, bool utf8);

// Every label and answer, then whether the file is complete and whether it
// holds answers the questionnaire does not ask; its state and decisions.
// `leave_private_out`: a private answer is said to be left out (the
// sysop's mail).
std::string show_text(const ApplicationEntry& entry, bool utf8, bool leave_private_out = false);

// JSON, text in UTF-8: {"file", "size", "modified" (UTC, ISO 8601),
// "backup" (its number, or null), "backups", "complete", "answers_present"
// (of those the questionnaire asks), "answers_asked", "suspect" (the
// labels of the suspect answers), "not_asked" (the labels the
// questionnaire does not ask), "answers": {label: text}}, labels without
// their colon, "state" and "decisions" ([{"time", "state", "note"}]);
// each line of it after `indent`. `mask_private`: a private answer as "***".
std::string application_json(const ApplicationEntry& entry, const char* indent,
                             bool mask_private = false);
// One application's, for --show --json.
std::string show_json(const ApplicationEntry& entry);
