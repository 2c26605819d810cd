#include "sysop/notify_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run/sysop_note.hpp"
#include <optional>

#include "notify/application_mail.hpp"
#include "notify/sendmail.hpp"
#include "notify/told_record.hpp"

namespace {

void note(const std::string& text) { note_to_sysop(text); }

// An application as it stands, when its run has ended: a plain file
// that no run holds locked and that has something in it.
std::optional<ToldRecord::Application> ended_application(int folder_fd, const std::string& name) {
  int fd = openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  bool ended = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
               flock(fd, LOCK_SH | LOCK_NB) == 0;
  close(fd);
  if (!ended) return std::nullopt;
  return ToldRecord::Application{name, status.st_ino, static_cast<std::int64_t>(status.st_size),
                                 static_cast<std::int64_t>(status.st_mtim.tv_sec),
                                 status.st_mtim.tv_nsec};
}

struct FolderHandle {
  int fd;
  ~FolderHandle() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

int notify_command(const std::string& folder, const std::string& address,
                   const std::string& sendmail, const FileLabels& labels) {
  ApplicationFolder applications(folder, false, labels);
  if (!applications.problem().empty()) {
    note(applications.problem());
    return 2;
  }
  FolderHandle folder_fd{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // One run at a time tells a folder: a second waits for the first.
  if (folder_fd.fd < 0 || flock(folder_fd.fd, LOCK_EX) != 0) {
    note(folder + ": " + std::strerror(errno));
    return 2;
  }
  ToldRecord record(folder_fd.fd);
  if (!record.problem().empty()) {
    note(folder + "/" + record.problem());
    return 2;
  }
  std::vector<ApplicationFolder::File> files = applications.files();
  std::reverse(files.begin(), files.end());  // oldest first
  std::set<ToldRecord::Application> present;
  std::vector<std::pair<ApplicationFolder::File, ToldRecord::Application>> waiting;
  for (const auto& file : files) {
    auto application = ended_application(folder_fd.fd, file.name);
    if (!application) continue;
    present.insert(*application);
    if (!record.told(*application)) waiting.emplace_back(file, *application);
  }
  int status = 0;
  for (const auto& [file, application] : waiting) {
    auto reading = applications.read(file);
    if (!reading.entry) continue;  // not an application: never told, as --list skips it
    std::string path = folder + "/" + file.name;
    SendmailResult sent =
        send_by_sendmail(sendmail, application_mail(address, *reading.entry, path));
    if (!sent.sent) {
      note(file.name + ": not told, " + sent.why + "; the next run tells it");
      status = 1;
      continue;
    }
    if (!record.add(application, present)) {
      note(folder + "/" + record.problem() +
           ": what was told is not kept, so it may be told again");
      return 2;
    }
  }
  return status;
}
