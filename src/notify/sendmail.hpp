#pragma once
#include <chrono>
#include <string>
#include <string_view>

// Hands one message to a mail transport through the sendmail interface
// every Debian mail transport provides: `PROGRAM -t -oi`, the message on
// standard input (recipients from its headers; a line of a lone dot is no
// end). The program's own words go to standard error. Bounded: a program
// that takes longer than `most` is killed, and has failed.
struct SendmailResult {
  bool sent = false;
  std::string why;  // for a failure: "exited with status 75", "could not be started: ..."
};
SendmailResult send_by_sendmail(const std::string& program, std::string_view message,
                                std::chrono::seconds most = std::chrono::seconds(120));
