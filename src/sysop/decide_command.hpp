#pragma once
#include <chrono>
#include <string>

#include "review/application_record.hpp"
#include "sysop/reply_sending.hpp"

// A decision on an application, as the command line gives it: its state
// (approved, rejected, held), the note or reason with it, the program run
// for it (--on-decision, else the board's decision.command; none: none).
struct Decision {
  std::string state;
  std::string note;
  std::string program;
  std::chrono::seconds program_most{60};
};

// --approve, --reject, --hold FILE: records the decision on the
// application `file` in its folder's record (under the record's lock, so
// that two at once keep both), says it, runs the decision's program with
// the application's handle, file, state and note in its environment
// (BBSAPPLY_HANDLE, BBSAPPLY_FILE, BBSAPPLY_STATE, BBSAPPLY_NOTE, through
// /bin/sh -c) and mails the applicant the board's reply for the state,
// where it has one and the application holds an address. Only the
// program's own application files, whose runs have ended, are decided.
// Returns 0 when all went, 1 when the program or the reply failed (the
// decision stands), 2 when nothing was decided.
int decide_command(const std::string& file, const FileLabels& labels, const Decision& decision,
                   const BoardMailing& mailing);
