#pragma once
#include <functional>
#include <string>

#include "board/sysop_keys.hpp"
#include "review/application_record.hpp"

// What the board's mail needs: its texts for the sysop, its names (UTF-8),
// the sysop's address and the mail transport's sendmail interface; where
// it says what it did for the sysop's log (`severity` as syslog has it).
struct BoardMailing {
  const SysopTexts* texts = nullptr;
  std::string short_name;
  std::string name;
  std::string sysop_address;  // --mail-to
  std::string sendmail = "/usr/sbin/sendmail";
  std::function<void(int severity, const std::string& text)> log = [](int, const std::string&) {};

  // The address the board's mail comes from: mail.from, else the sysop's.
  std::string from() const {
    return texts && !texts->mail_from.empty() ? texts->mail_from : sysop_address;
  }
};

// Mails each reply to a decision that is due in the folder `folder`
// (`folder_fd`), oldest first: noted sent before it goes, and due again if
// it did not go. The applicant's address is read from the application as
// it stands now (by `labels`), under whatever name it has. Returns 0 when
// every one went (or none was due), 1 when one did not, 2 when the record
// cannot be kept.
int send_due_replies(const std::string& folder, int folder_fd, const FileLabels& labels,
                     const BoardMailing& mailing);
