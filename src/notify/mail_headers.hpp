#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The headers every message of the board's has, as a mail transport's
// sendmail interface takes them (`-t`: the recipients from To:): From the
// board, To, Reply-To where one is known, the Subject (RFC 2047 where it
// is not ASCII), the Date it was written (RFC 5322, in UTC) and a
// Message-ID of its own, then UTF-8 plain text, marked as sent by a
// program; the blank line that ends them included.
struct MailParties {
  std::string from;
  std::string to;
  std::string reply_to;  // none: no Reply-To
};
std::string mail_headers(const MailParties& parties, std::string_view subject_utf8,
                         std::int64_t now_seconds);

// The Date: header's text for a time: "Mon, 04 Jan 2027 10:27:29 +0000".
std::string mail_date(std::int64_t seconds);

// An address a caller typed, held to what a mail header may carry: a plain
// address, local@domain (the local part of dot-separated atoms, the domain
// of labels of letters, digits and hyphens with a dot between two or
// more), at most 254 characters.
bool applicant_address(std::string_view address);
