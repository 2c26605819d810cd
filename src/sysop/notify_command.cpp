#include "sysop/notify_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "file/descriptor.hpp"
#include "notify/application_mail.hpp"
#include "notify/sendmail.hpp"
#include "notify/told_record.hpp"
#include "run/sysop_note.hpp"

namespace {

constexpr int log_error = 3, log_warning = 4, log_info = 6;

ToldRecord::Application application_of(const ApplicationFolder::File& file) {
  return {file.name, file.inode, static_cast<std::int64_t>(file.size), file.modified,
          file.modified_nanoseconds};
}

// The run that writes an application has ended: no run holds it locked, and
// it is still the file the folder's listing showed.
enum class Ended { yes, under_way, gone };
Ended run_ended(int folder_fd, const ToldRecord::Application& application) {
  Descriptor fd{
      openat(folder_fd, application.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat status {};
  if (!fd || fstat(fd.get(), &status) != 0 || status.st_ino != application.inode)
    return Ended::gone;
  return flock(fd.get(), LOCK_SH | LOCK_NB) == 0 ? Ended::yes : Ended::under_way;
}

// The folder's lock, waited for a bounded time: one --notify tells a folder at a time.
bool lock_folder(int fd, std::chrono::milliseconds wait) {
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int notify_command(const std::string& folder, const FileLabels& labels,
                   const NotifySettings& settings) {
  auto say = [&](int severity, const std::string& text) {
    note_to_sysop(text);
    settings.log(severity, text);
  };
  ApplicationFolder applications(folder, false, labels);
  if (!applications.problem().empty()) {
    say(log_error, applications.problem());
    return 2;
  }
  Descriptor folder_fd{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!folder_fd) {
    say(log_error, folder + ": " + std::strerror(errno));
    return 2;
  }
  if (!lock_folder(folder_fd.get(), settings.folder_wait)) {
    say(log_warning,
        folder + ": " +
            (errno == EWOULDBLOCK ? std::string("another --notify holds it; nothing told this time")
                                  : std::string(std::strerror(errno))));
    return 2;
  }
  ToldRecord record(folder_fd.get());
  if (!record.problem().empty()) {
    say(log_error, folder + "/" + record.problem() + "; nothing told");
    return 2;
  }
  // Only the program's own files, oldest first; what they are comes from
  // the folder's listing, and one told already is never opened.
  std::vector<ApplicationFolder::File> files;
  std::set<ToldRecord::Application> present;
  for (const auto& file : applications.files()) {
    if (!file.ours || file.size == 0) continue;
    files.push_back(file);
    present.insert(application_of(file));
  }
  std::reverse(files.begin(), files.end());
  int status = 0;
  for (const auto& file : files) {
    ToldRecord::Application application = application_of(file);
    if (record.told(application)) continue;
    Ended ended = run_ended(folder_fd.get(), application);
    if (ended == Ended::under_way) {
      note_to_sysop(file.name + ": its run is under way; a later run tells it");
    }
    if (ended != Ended::yes) continue;
    auto reading = applications.read(file);
    if (!reading.entry) continue;  // not an application: never told, as --list skips it
    // Recorded first: a message that goes is never sent again.
    if (!record.add(application, present)) {
      say(log_error, folder + "/" + record.problem() +
                         ": what is told cannot be kept, so nothing more is told");
      return 2;
    }
    std::string path = folder + "/" + file.name;
    SendmailResult sent = send_by_sendmail(
        settings.sendmail, application_mail(settings.address, *reading.entry, path));
    if (sent.sent) {
      settings.log(log_info, file.name + " told to " + settings.address);
      continue;
    }
    say(log_warning, file.name + ": not told, " + sent.why + "; the next run tells it");
    status = std::max(status, 1);
    if (!record.take_back(application)) {
      say(log_error, folder + "/" + record.problem() + ": " + file.name +
                         " is noted as told and was not; nothing more is told");
      return 2;
    }
  }
  return status;
}
