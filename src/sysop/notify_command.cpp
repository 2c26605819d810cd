/*
 * Mails the sysop about applications whose runs have ended and which the told record lacks, then
 * sends the replies still due. The folder's listing is narrowed to candidates, each is checked
 * against the record, its run and its content, and what passes is told at once or collected for
 * one digest. The folder lock is held from before the record is read until folder_fd closes on
 * return, so two runs cannot both find the same application untold. A return of 2 skips the
 * replies too, while a message that fails only raises the status and lets the work go on.
 */
#include "sysop/notify_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "file/descriptor.hpp"
#include "notify/application_mail.hpp"
#include "notify/sendmail.hpp"
#include "notify/told_record.hpp"
#include "run/sysop_note.hpp"
#include "sysop/folder_lock.hpp"
#include "sysop/run_standing.hpp"

namespace {

constexpr int log_error = 3, log_warning = 4, log_info = 6;

// Uses the listing's metadata alone, so looking a file up in the record does not open it.
ToldRecord::Application application_of(const ApplicationFolder::File& file) {
  return {file.name, file.inode, static_cast<std::int64_t>(file.size), file.modified,
          file.modified_nanoseconds};
}

}  // namespace

int notify_command(const std::string& folder, const FileLabels& labels,
                   const NotifySettings& settings) {
  auto say = [&](int severity, const std::string& text) {
    note_to_sysop(text);
    settings.mailing.log(severity, text);
  };
  ApplicationFolder applications(folder, true, labels);
  if (!applications.problem().empty()) {
    say(log_error, applications.problem());
    return 2;
  }
  Descriptor folder_fd{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!folder_fd) {
    say(log_error, folder + ": " + std::strerror(errno));
    return 2;
  }
  if (std::string why = lock_folder(folder_fd.get(), settings.folder_wait); !why.empty()) {
    say(log_warning, folder + ": " + why + "; nothing told this time");
    return 2;
  }
  ToldRecord record(folder_fd.get());
  if (!record.problem().empty()) {
    say(log_error, folder + "/" + record.problem() + "; nothing told");
    return 2;
  }
  // Only the program's own files, oldest first; what they are comes from
  // the folder's listing, and one told already is never opened. The
  // backups are the files present too: one told keeps being told.
  std::vector<ApplicationFolder::File> files;
  std::set<FileIdentity> present;
  for (const auto& file : applications.files()) {
    if (!file.ours || file.size == 0) continue;
    present.insert(file.identity());
    if (!file.backup_number) files.push_back(file);
  }
  // The listing is relied on to come newest first; reversed, it gives the oldest first.
  std::reverse(files.begin(), files.end());
  const BoardMailing& mailing = settings.mailing;
  BoardMail mail{mailing.from(), mailing.sysop_address, mailing.short_name, std::time(nullptr)};
  // Tells `batch` in one message: recorded first, so that a message that
  // goes is never sent again, and taken back if it did not go.
  int status = 0;
  // Returns false only when the record could not be written, on which the callers stop with 2. A
  // message that merely failed returns true with status 1, so the applications after it still get
  // their turn.
  auto tell = [&](const std::vector<ToldApplication>& batch,
                  const std::vector<ToldRecord::Application>& told, const std::string& message) {
    for (const auto& application : told) {
      if (!record.add(application, present)) {
        say(log_error, folder + "/" + record.problem() +
                           ": what is told cannot be kept, so nothing more is told");
        return false;
      }
    }
    std::string names;
    for (const auto& each : batch) names += (names.empty() ? "" : ", ") + each.entry->name;
    SendmailResult sent = send_by_sendmail(mailing.sendmail, message);
    if (sent.sent) {
      mailing.log(log_info, names + " told to " + mailing.sysop_address);
      return true;
    }
    say(log_warning, names + ": not told, " + sent.why + "; the next run tells it");
    status = std::max(status, 1);
    // One message carried the whole batch, so when it fails each of its applications is taken
    // back, not just the first.
    for (const auto& application : told) {
      if (!record.take_back(application)) {
        say(log_error, folder + "/" + record.problem() + ": " + application.name +
                           " is noted as told and was not; nothing more is told");
        return false;
      }
    }
    return true;
  };
  std::vector<ApplicationEntry> digest;
  std::vector<ToldRecord::Application> digest_told;
  for (const auto& file : files) {
    ToldRecord::Application application = application_of(file);
    if (record.told(application)) continue;
    // The run that writes it has ended, and it is still the file the
    // folder's listing showed.
    RunStanding standing = run_standing(folder_fd.get(), file.name);
    // A name can pass to another file after the listing, as when an application becomes a backup
    // and a new one takes its name. The inode then differs, and the file is left for a later run.
    bool same = standing.state != RunStanding::State::gone && standing.file.inode == file.inode;
    if (same && standing.state == RunStanding::State::under_way) {
      note_to_sysop(file.name + ": its run is under way; a later run tells it");
    }
    if (!same || standing.state != RunStanding::State::ended) continue;
    auto reading = applications.read(file);
    if (!reading.entry) continue;  // not an application: never told, as --list skips it
    // The two vectors grow in step, so that digest_told names exactly the applications the digest
    // message will hold.
    if (settings.digest) {
      digest.push_back(std::move(*reading.entry));
      digest_told.push_back(application);
      continue;
    }
    // This points into `reading`, which lasts only for this turn of the loop, so the message has
    // to be built and sent before the turn ends.
    ToldApplication each{&*reading.entry, folder + "/" + file.name};
    if (!tell({each}, {application}, application_mail(mail, *reading.entry, each.path))) return 2;
  }
  if (!digest.empty()) {
    std::vector<ToldApplication> batch;
    batch.reserve(digest.size());
    // The pointers are taken only now that `digest` has stopped growing; an earlier push_back
    // could have moved its entries and left them dangling.
    for (const auto& entry : digest) batch.push_back({&entry, folder + "/" + entry.name});
    if (!tell(batch, digest_told, digest_mail(mail, batch))) return 2;
  }
  // Replies are tried even after a failed message, and the larger of the two statuses is returned.
  return std::max(status, send_due_replies(folder, folder_fd.get(), labels, mailing));
}
