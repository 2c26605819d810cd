#pragma once
#include <string>
#include <string_view>

#include "review/application_folder.hpp"

// The message that tells the sysop of one application, as a mail
// transport's sendmail interface takes it on standard input (`-t`: the
// recipient from To:; lines ended by LF): To, a Subject naming the handle
// and the file, UTF-8 plain text, and a body of every label and answer as
// --show gives them, whether the application is complete, when it was
// written and where it is. Nothing a caller typed can add a header: the
// handle shows its control bytes as ^X, and a Subject that is not plain
// ASCII is written in RFC 2047 encoded words.
std::string application_mail(std::string_view address, const ApplicationEntry& entry,
                             std::string_view path);

// A header's text as RFC 2047 encoded words where it is not printable
// ASCII ("=?UTF-8?B?...?="), each at most 75 characters, folded onto
// lines of their own; plain ASCII stays as it is.
std::string encoded_header_text(std::string_view utf8);

// An address a header may hold: printable ASCII, no line break.
bool sound_address(std::string_view address);
