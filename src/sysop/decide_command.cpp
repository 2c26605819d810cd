/*
 * Records one decision on one application file and then acts on it. Each check before the record
 * is changed refuses with 2 and writes nothing. Once the entry is in, a failing program or reply
 * affects the status but the decision stands. The reply is not mailed directly: the entry is
 * marked as due, and send_due_replies handles it together with others still due.
 */
#include "sysop/decide_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "decision/decision_record.hpp"
#include "file/application_format.hpp"
#include "file/descriptor.hpp"
#include "notify/application_mail.hpp"
#include "notify/child_program.hpp"
#include "review/application_report.hpp"
#include "run/sysop_note.hpp"
#include "sysop/run_standing.hpp"

namespace {

constexpr int log_warning = 4, log_info = 6;
constexpr std::chrono::milliseconds record_wait{30000};

struct Place {
  std::string folder;  // with its slash
  std::string name;
};
// "a/b/X.APP" splits into "a/b/" and "X.APP"; a bare "X.APP" gets "./", so the folder can be
// opened and put before a message in either case.
Place place_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"./", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

int decide_command(const std::string& file, const FileLabels& labels, const Decision& decision,
                   const BoardMailing& mailing) {
  auto refuse = [&](const std::string& why) {
    note_to_sysop(file + ": " + why + "; nothing decided");
    return 2;
  };
  Place place = place_of(file);
  if (!application_format::name_kind(place.name).application)
    return refuse("not an application file (NAME.APP, or a numbered backup of one)");
  // The run check and the record change both go through this descriptor, so they act on the same
  // folder even if its path is renamed meanwhile.
  Descriptor folder_fd{open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!folder_fd) return refuse(std::strerror(errno));
  RunStanding standing = run_standing(folder_fd.get(), place.name);
  if (standing.state == RunStanding::State::gone) return refuse(standing.why);
  if (standing.state == RunStanding::State::under_way)
    return refuse("its run is under way; decide once it has ended");
  const FileIdentity& identity = standing.file;
  ApplicationFileReading reading = read_application_file(file, labels);
  if (!reading.entry) return refuse(reading.problem);
  // The reading went by path, separately from the run check, so the identities are compared: a
  // file replaced in between is refused.
  if (!reading.entry->ours || reading.entry->identity != identity)
    return refuse("not this program's file: another user's, or linked elsewhere");
  const ApplicationRecord& record = reading.entry->record;
  bool reply = mailing.texts && !mailing.texts->reply_to(decision.state).empty();
  if (reply && applicant_address_of(record).empty()) {
    note_to_sysop(file + ": no reply is mailed: the application holds no sound address");
    // The entry is then written as none instead of due, so no later run takes it for a reply still
    // to send.
    reply = false;
  }
  DecisionEntry entry{
      identity, place.name,
      DecisionMade{static_cast<std::int64_t>(std::time(nullptr)), decision.state, decision.note},
      reply ? DecisionEntry::Reply::due : DecisionEntry::Reply::none};
  // Appending keeps the earlier decisions on the same file; the last one gives its state.
  std::string failed = DecisionRecord::change(
      folder_fd.get(), record_wait,
      [&](std::vector<DecisionEntry>& entries) { entries.push_back(entry); });
  if (!failed.empty()) return refuse(place.folder + failed);
  std::string handle = shown_text(record.handle(), true);
  std::printf("%s: %s\n", shown_name(file, true).c_str(), decision.state.c_str());
  // Written out before the decision's program starts, which may take as long as program_most.
  std::fflush(stdout);
  mailing.log(log_info, file + " " + decision.state + " (" + handle + ")");
  int status = 0;
  if (!decision.program.empty()) {
    // The handle and note reach the shell as variables, not as command text, so a quote or
    // semicolon in them is not parsed as syntax here.
    ChildResult ran =
        run_child_program({"/bin/sh", "-c", decision.program},
                          {"BBSAPPLY_HANDLE=" + handle, "BBSAPPLY_FILE=" + file,
                           "BBSAPPLY_STATE=" + decision.state, "BBSAPPLY_NOTE=" + decision.note},
                          {}, decision.program_most);
    // On failure `why` is expected to begin with "/bin/sh ", whose 8 characters are cut so that
    // the rest follows "the decision's program".
    std::string said = "the decision's program " +
                       (ran.succeeded ? std::string("exited with status 0")
                                      : ran.why.substr(std::string("/bin/sh ").size()));
    note_to_sysop(file + ": " + said);
    mailing.log(ran.succeeded ? log_info : log_warning, file + ": " + said);
    if (!ran.succeeded) status = 1;
  }
  // The larger status wins, so a reply that goes does not hide a program that failed.
  if (reply)
    status = std::max(status, send_due_replies(place.folder, folder_fd.get(), labels, mailing));
  return status;
}
