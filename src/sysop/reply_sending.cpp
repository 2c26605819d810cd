/*
 * Works through the decision record once, mailing the applicant of each entry whose reply is due.
 * For each entry the record is changed first, then the message goes to sendmail, and a failed
 * hand-over sets the entry back to due. The record is what concurrent runs share: the entries are
 * read up front, so mark_reply looks each one up again before changing it. While the texts or the
 * sender's address are missing, nothing is marked and the replies stay due.
 */
#include "sysop/reply_sending.hpp"

#include <algorithm>
#include <ctime>

#include "decision/decision_record.hpp"
#include "notify/application_mail.hpp"
#include "notify/sendmail.hpp"
#include "review/application_report.hpp"
#include "run/sysop_note.hpp"

namespace {

// Severities as syslog numbers them: a lower number is more serious.
constexpr int log_error = 3, log_warning = 4, log_info = 6;
constexpr std::chrono::milliseconds record_wait{30000};

using Reply = DecisionEntry::Reply;

// Sets the reply of the entry `which` (as it was read) to `to`: empty, or
// what failed; `taken` says whether the entry was still as it was read
// (another run may have taken it first).
std::string mark_reply(int folder_fd, const DecisionEntry& which, Reply to, bool& taken) {
  // Stays false when no entry matches, which the caller reads as the entry having changed since it
  // was read.
  taken = false;
  return DecisionRecord::change(folder_fd, record_wait, [&](std::vector<DecisionEntry>& entries) {
    for (DecisionEntry& each : entries) {
      if (each == which) {
        each.reply = to;
        taken = true;
        return;
      }
    }
  });
}

}  // namespace

int send_due_replies(const std::string& folder, int folder_fd, const FileLabels& labels,
                     const BoardMailing& mailing) {
  DecisionRecord record(folder_fd);
  if (!record.problem().empty()) {
    note_to_sysop(folder + "/" + record.problem());
    mailing.log(log_error, folder + "/" + record.problem());
    return 2;
  }
  std::vector<DecisionEntry> due;
  for (const DecisionEntry& each : record.entries()) {
    if (each.reply == Reply::due) due.push_back(each);
  }
  // Checked before the texts and the sender, so a folder with nothing due draws no note about
  // either.
  if (due.empty()) return 0;
  if (!mailing.texts) {
    note_to_sysop(folder + ": replies wait for a sound board file");
    return 0;
  }
  if (mailing.from().empty()) {
    note_to_sysop(
        folder +
        ": replies wait for a run that knows the board's address (mail.from, or --mail-to)");
    return 0;
  }
  ApplicationFolder applications(folder, true, labels);
  int status = 0;
  for (const DecisionEntry& entry : due) {
    // Matched by file identity rather than by name, so an application renamed since the decision
    // is still found.
    auto file = std::find_if(
        applications.files().begin(), applications.files().end(),
        [&](const ApplicationFolder::File& each) { return each.identity() == entry.file; });
    std::string failed;
    if (mailing.texts->reply_to(entry.made.state).empty()) {
      failed = "the board has no reply." + entry.made.state + " now";
    } else if (file == applications.files().end()) {
      failed = "the application is no longer in the folder";
    }
    std::optional<ApplicationEntry> application;
    // The iterator may be the end of the list; an empty reason shows that it is not, so only then
    // is it read through.
    if (failed.empty()) {
      application = applications.read(*file).entry;
      if (!application) failed = "the application cannot be read";
    }
    std::string address = application ? applicant_address_of(application->record) : "";
    if (failed.empty() && address.empty()) failed = "the application holds no sound address";
    if (!failed.empty()) {
      // Never to be sent: the entry's reply is none from now on.
      bool taken = false;
      std::string kept = mark_reply(folder_fd, entry, Reply::none, taken);
      std::string text = entry.name + ": no reply to the decision, " + failed;
      note_to_sysop(text);
      mailing.log(log_warning, text);
      // An unchanged record stops the whole run, while a reply merely given up lets the next entry
      // have its turn.
      if (!kept.empty()) return 2;
      continue;
    }
    // Noted first: a reply that goes is never sent again, and one another
    // run noted first is that run's to send.
    bool taken = false;
    std::string kept = mark_reply(folder_fd, entry, Reply::sent, taken);
    // The change succeeded but the entry no longer matched, so another run has it and nothing is
    // mailed here.
    if (kept.empty() && !taken) continue;
    if (!kept.empty()) {
      note_to_sysop(std::string(folder).append("/").append(kept).append("; no reply mailed"));
      mailing.log(log_error, std::string(folder).append("/").append(kept));
      return 2;
    }
    // The application has a value by now: each path that leaves it empty has given a reason and
    // left this round above.
    std::string handle = shown_text(application->record.handle(), true);
    ReplyValues values{handle, entry.made.note, mailing.short_name, mailing.name};
    BoardMail mail{mailing.from(), address, mailing.short_name, std::time(nullptr)};
    std::string message =
        reply_mail(mail, mailing.sysop_address, filled_reply(mailing.texts->reply_subject, values),
                   filled_reply(mailing.texts->reply_to(entry.made.state), values));
    SendmailResult sent = send_by_sendmail(mailing.sendmail, message);
    if (sent.sent) {
      mailing.log(log_info,
                  entry.name + ": the " + entry.made.state + " reply mailed to " + address);
      continue;
    }
    std::string text =
        entry.name + ": the reply is not mailed, " + sent.why + "; the next --notify mails it";
    note_to_sysop(text);
    mailing.log(log_warning, text);
    // The loop goes on after a failed mailing, so one bad hand-over still lets the later replies
    // go; the 1 is kept for the end.
    status = 1;
    // The record now holds this entry as sent, so the copy to look for must say sent too, or the
    // search would not find it.
    DecisionEntry noted = entry;
    noted.reply = Reply::sent;
    if (std::string back = mark_reply(folder_fd, noted, Reply::due, taken); !back.empty()) {
      note_to_sysop(std::string(folder)
                        .append("/")
                        .append(back)
                        .append(": ")
                        .append(entry.name)
                        .append("'s reply is noted as sent and was not"));
      return 2;
    }
  }
  return status;
}
