#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the sysop's reports write what a file holds: answers are CP437 in
// the file; `utf8` writes them in UTF-8, else in ASCII (a character ASCII
// lacks as '?'). Control bytes show as ^X in the text forms.
namespace report_text {

// An answer (CP437) as the reports show it.
std::string readable(std::string_view cp437_text, bool utf8);
// A file name on disk: UTF-8 as the form writes it (a name that is not
// valid UTF-8 is read as CP437), control bytes as ^X and the characters
// that would act on the sysop's terminal as <U+XXXX>.
std::string readable_name(std::string_view name, bool utf8);
// How many columns a UTF-8 text takes.
std::size_t columns_of(std::string_view text);
// Cut to `width` columns with an ellipsis, then padded.
std::string cell(const std::string& text, std::size_t width, bool utf8);
// A time as the table (local) or the JSON (UTC) writes it.
std::string time_text(std::int64_t seconds, bool utc, const char* format);
// A JSON string of UTF-8 text (the file name) or of CP437 text (an answer).
std::string json_string(std::string_view text, bool cp437);
// A label as a key: "Handle", "Phone Number", "#1 Thing to contribute".
std::string key_of(std::string_view label);

}  // namespace report_text
