/*
 * Removes the applications whose age and state match the settings, along with their backups, then
 * drops them from the told and decision records. One pass over the listing picks the current files
 * and a second settles each file's fate, because a backup's depends on its current file. The
 * folder lock is held until return, which keeps --notify and other purges out. The records are
 * changed last and only for files really removed, so a file that could not be removed keeps its
 * standing.
 */
#include "sysop/purge_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "decision/decision_record.hpp"
#include "file/application_format.hpp"
#include "file/descriptor.hpp"
#include "notify/told_record.hpp"
#include "review/application_report.hpp"
#include "run/sysop_note.hpp"
#include "sysop/application_standing.hpp"
#include "sysop/folder_lock.hpp"
#include "sysop/run_standing.hpp"

namespace {

constexpr int log_error = 3, log_info = 6;
constexpr std::int64_t day_seconds = std::int64_t{24} * 60 * 60;

// Removes the file when it is still the one listed.
std::string remove_file(int folder_fd, const ApplicationFolder::File& file) {
  struct stat status {};
  // Looks at the name itself without following it, so a symbolic link put in the file's place
  // shows its own inode, not its target's.
  if (fstatat(folder_fd, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return std::strerror(errno);
  if (status.st_ino != file.inode) return "it changed since it was listed";
  if (unlinkat(folder_fd, file.name.c_str(), 0) != 0) return std::strerror(errno);
  return {};
}

}  // namespace

int purge_command(const std::string& folder, const FileLabels& labels,
                  const PurgeSettings& settings) {
  auto fail = [&](const std::string& text) {
    note_to_sysop(text);
    settings.log(log_error, text);
    return 2;
  };
  ApplicationFolder applications(folder, true, labels);
  if (!applications.problem().empty()) return fail(applications.problem());
  Descriptor folder_fd{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!folder_fd) return fail(folder + ": " + std::strerror(errno));
  if (std::string why = lock_folder(folder_fd.get(), settings.folder_wait); !why.empty())
    return fail(folder + ": " + why + "; nothing removed");
  ApplicationStanding standing(folder_fd.get());
  // An unreadable record is taken as empty, which would make decided applications look "told" or
  // "new" and could match them to the wrong states, so nothing is removed on such a basis.
  if (!standing.problems().empty())
    return fail(folder + "/" + standing.problems().front() + "; nothing removed");
  // With older_than_days at 30 this is now less 2,592,000 seconds; a file modified at exactly that
  // second stays, as `chosen` asks for strictly earlier.
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr)) -
                              std::int64_t{settings.older_than_days} * day_seconds;
  auto chosen = [&](const ApplicationFolder::File& file) {
    return file.ours && file.modified < before &&
           std::find(settings.states.begin(), settings.states.end(),
                     standing.state_of(file.identity())) != settings.states.end();
  };
  // A current file chosen takes its backups with it.
  std::set<std::string> current_chosen;
  for (const auto& file : applications.files()) {
    // A file whose run is still writing is left out, and since the set lacks its name, its backups
    // are not taken along with it.
    if (!file.backup_number && chosen(file) &&
        run_standing(folder_fd.get(), file.name).state != RunStanding::State::under_way)
      current_chosen.insert(file.name);
  }
  std::set<FileIdentity> gone;
  int status = 0;
  for (const auto& file : applications.files()) {
    std::string base = application_format::name_kind(file.name).base;
    // A backup of ours goes with its current file even if it is too recent or in another state
    // itself. Where the current file stays, the backup can still go by its own age and state.
    bool goes = file.backup_number ? (file.ours && current_chosen.count(base)) || chosen(file)
                                   : current_chosen.count(file.name) != 0;
    if (!goes) continue;
    std::string name = shown_name(folder + "/" + file.name, true);
    // `gone` stays empty in a dry run, so the return below comes before either record is touched.
    if (settings.dry_run) {
      std::printf("would remove %s\n", name.c_str());
      continue;
    }
    if (std::string why = remove_file(folder_fd.get(), file); !why.empty()) {
      note_to_sysop(std::string(name).append(": not removed, ").append(why));
      // The loop goes on to the other files, but the command still returns 2 at the end.
      status = 2;
      continue;
    }
    gone.insert(file.identity());
    std::printf("removed %s\n", name.c_str());
    settings.log(log_info, "removed " + name);
  }
  std::fflush(stdout);
  if (gone.empty()) return status;
  // ApplicationStanding offers no way to change its records, so the told record is opened again
  // here.
  ToldRecord told(folder_fd.get());
  if (!told.problem().empty() || !told.forget(gone)) return fail(folder + "/" + told.problem());
  // --approve and its like do not take the folder lock, so this change goes through the record's
  // own lock. Erasing only the entries of removed files leaves a decision on another file in
  // place.
  std::string failed = DecisionRecord::change(
      folder_fd.get(), std::chrono::milliseconds(30000), [&](std::vector<DecisionEntry>& entries) {
        std::erase_if(entries,
                      [&](const DecisionEntry& each) { return gone.count(each.file) != 0; });
      });
  if (!failed.empty()) return fail(folder + "/" + failed);
  return status;
}
