#pragma once
#include <string>
#include <string_view>

#include "notify/mail_headers.hpp"
#include "review/application_folder.hpp"

// The message that tells the sysop of one application, as a mail
// transport's sendmail interface takes it on standard input (`-t`: the
// recipient from To:; lines ended by LF): the board's headers (Reply-To
// the applicant's address, where the application holds a sound one), a
// Subject naming the board (`short_name`, UTF-8), the handle and the file,
// and a body of every label and answer as --show gives them (a private one
// said to be left out), whether the application is complete, when it was
// written and where it is. Nothing a caller typed can add a header: the
// handle shows its control bytes as ^X, and a Subject that is not plain
// ASCII is written in RFC 2047 encoded words.
struct BoardMail {
  std::string from;        // the board's address
  std::string to;          // the sysop's
  std::string short_name;  // UTF-8
  std::int64_t now = 0;    // when it is written, seconds since the epoch
};
std::string application_mail(const BoardMail& mail, const ApplicationEntry& entry,
                             std::string_view path);

// One message for many: each application's body under a line naming it,
// the subject counting them.
struct ToldApplication {
  const ApplicationEntry* entry;
  std::string path;
};
std::string digest_mail(const BoardMail& mail, const std::vector<ToldApplication>& applications);

// The applicant's address an application holds (UTF-8): the answer the
// board names as the address, else its first e-mail answer, when it is a
// sound address; else none.
std::string applicant_address_of(const ApplicationRecord& record);

// A header's text as RFC 2047 encoded words where it is not printable
// ASCII ("=?UTF-8?B?...?="), each at most 75 characters, folded onto
// lines of their own; plain ASCII stays as it is.
std::string encoded_header_text(std::string_view utf8);

// An address a header may hold: printable ASCII, no line break.
bool sound_address(std::string_view address);

// The board's reply to an applicant (`mail.to`): the text the board words
// for the decision, with its marks filled in (UTF-8), Reply-To the sysop.
std::string reply_mail(const BoardMail& mail, std::string_view reply_to, std::string_view subject,
                       std::string_view text);
