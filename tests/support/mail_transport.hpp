#pragma once
#include <string>

#include "support/smtp_server.hpp"
#include "support/temp_folder.hpp"

// A real mail transport's sendmail interface for the program to hand its
// messages to: msmtp, configured for an SMTP server of the test's own on
// the loopback (no authentication, no TLS), behind a `sendmail` script.
inline constexpr const char* msmtp = "/usr/bin/msmtp";
struct Mailer {
  TempFolder folder;
  SmtpServer smtp;
  std::string sendmail = folder.file("sendmail");
  Mailer();
};

// The Subject of a message, its RFC 2047 words decoded.
std::string subject_of(const std::string& message);
// A header's value ("Reply-To"), or empty.
std::string header_of(const std::string& message, const std::string& name);
