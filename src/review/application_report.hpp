#pragma once
#include <string>
#include <vector>

#include "review/application_folder.hpp"

// How the sysop reads applications: a table that fits 80 columns, every
// line of one application, or JSON for scripts. Answers are CP437 in the
// file; `utf8` writes them in UTF-8, else in ASCII (a character ASCII lacks
// as '?'). Control bytes show as ^X in the text forms.

// An answer (CP437) and a file name as these reports show them.
std::string shown_text(std::string_view cp437_text, bool utf8);
std::string shown_name(std::string_view name, bool utf8);

// One line a file, newest first: file, handle, the first two answers after
// it (headed by their labels in `labels`, the questionnaire's), the answers
// present of those it asks (with * when the file is incomplete), when it
// was written (local time), and its numbered backups. The file column is as
// wide as the names need.
std::string list_table(const std::vector<ApplicationEntry>& entries, const FileLabels& labels,
                       bool utf8);
// The same a row at a time, for a folder of any size: the columns a name
// takes, the header for names of up to `file_width` columns, one row, and
// the note that follows when a row was incomplete.
std::size_t name_width(std::string_view name, bool utf8);
std::string table_header(std::size_t file_width, const FileLabels& labels, bool utf8);
std::string table_row(const ApplicationEntry& entry, std::size_t file_width,
                      const FileLabels& labels, bool utf8);
inline constexpr const char* incomplete_note =
    "* incomplete: cut short, being written, or written under other questions\n";
// Every label and answer, then whether the file is complete and whether it
// holds answers the questionnaire does not ask.
std::string show_text(const ApplicationEntry& entry, bool utf8);

// JSON, text in UTF-8: for --list an array, for --show one object, each
// {"file", "size", "modified" (UTC, ISO 8601), "backup" (its number, or
// null), "backups", "complete", "answers_present" (of those the
// questionnaire asks), "answers_asked", "suspect" (the labels of the
// suspect answers), "not_asked" (the labels the questionnaire does not
// ask), "answers": {label: text}}, labels without their colon.
std::string list_json(const std::vector<ApplicationEntry>& entries);
// One object of the array, indented as list_json has it.
std::string list_json_item(const ApplicationEntry& entry);
std::string show_json(const ApplicationEntry& entry);
