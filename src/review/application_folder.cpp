/*
 * Finds the applications in a folder and turns them into entries. The ApplicationFolder
 * constructor lists names, sizes and times, and its read later opens one listed file through the
 * folder descriptor kept since then. list_applications runs both steps over a whole folder, while
 * read_application_file takes a single path with no listing. Both ways end in read_at, which gives
 * an entry or a one-line problem, and both judge by file type, link count and owner whether a file
 * is the program's.
 */
#include "review/application_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "file/application_format.hpp"
#include "file/whole_file.hpp"

namespace {

// An application is a few KiB at most; anything far larger is not one.
constexpr std::size_t largest_application = std::size_t{64} * 1024;

// Whose files in a folder are the program's: the folder's owner's (the user
// the form runs as owns the folder it writes in), or, in a folder anyone
// may write in (sticky, open to all), the user who reads it.
uid_t owner_of_applications(const struct stat& folder) {
  // Both bits are needed: mode 1777 gives the reader's effective user, while 0777 without the
  // sticky bit, or 0755, gives the folder's owner.
  bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return shared ? geteuid() : folder.st_uid;
}

// Callers pass a status taken without following links, so a symbolic link fails the first test. A
// second hard link makes the count 2, and the file no longer counts as the program's.
bool program_file(const struct stat& file, uid_t owner) {
  return S_ISREG(file.st_mode) && file.st_nlink == 1 && file.st_uid == owner;
}

// In a folder a link is not followed (it is no application of this folder);
// a path the sysop gives is.
ApplicationFileReading read_at(int folder, const std::string& name, const std::string& shown,
                               bool follow, const FileLabels& labels, bool listed_regular = false) {
  WholeFile file = read_whole_file(folder, name, largest_application, follow, listed_regular);
  switch (file.fault) {
    case WholeFile::Fault::none:
      break;
    case WholeFile::Fault::cannot_open:
    case WholeFile::Fault::cannot_read:
      // The last field is true only here, where the system failed the open or the read; a file
      // that is not an application gives false.
      return {std::nullopt, shown + ": " + std::strerror(file.error_number), true};
    case WholeFile::Fault::directory:
    case WholeFile::Fault::not_regular:
      return {std::nullopt, shown + ": not an application (not a regular file)", false};
    case WholeFile::Fault::too_large:
      return {std::nullopt, shown + ": not an application (larger than 64 KiB)", false};
  }
  const std::string& text = file.text;
  const struct stat& status = file.status;
  auto parsed = read_application(text, labels);
  if (!parsed.record)
    return {std::nullopt, shown + ": not an application (" + parsed.problem + ")", false};
  ApplicationEntry entry;
  entry.name = name;
  entry.size = static_cast<std::uintmax_t>(status.st_size);
  entry.modified = static_cast<std::int64_t>(status.st_mtime);
  // Inode, size and time down to the nanosecond, so that a file rewritten within the same second
  // can still be told apart.
  entry.identity = {status.st_ino, static_cast<std::int64_t>(status.st_size), entry.modified,
                    status.st_mtim.tv_nsec};
  entry.record = std::move(*parsed.record);
  return {std::move(entry), {}, false};
}

}  // namespace

ApplicationFolder::ApplicationFolder(const std::string& folder, bool backups, FileLabels labels)
    : labels_(std::move(labels)) {
  fd_.reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate and
  // fd_ stays open for read.
  int listing = fd_ ? dup(fd_.get()) : -1;
  DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
  if (!dir) {
    // The message is built before close, which could change errno.
    problem_ = folder + ": " + std::strerror(errno);
    if (listing >= 0) close(listing);
    return;
  }
  struct stat folder_status {};
  if (fstat(fd_.get(), &folder_status) == 0) owner_ = owner_of_applications(folder_status);
  std::map<std::string, int> backups_of;
  while (dirent* each = readdir(dir)) {
    std::string name = each->d_name;
    application_format::NameKind kind = application_format::name_kind(name);
    if (!kind.application) continue;
    // Counted before the skip below: an application with two backups reports 2 even when backups
    // are not listed.
    if (kind.backup) ++backups_of[kind.base];
    if (kind.backup && !backups) continue;
    // Its time and size from the folder, without opening it.
    struct stat status {};
    fstatat(fd_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
    File file{name,
              static_cast<std::uintmax_t>(status.st_size),
              static_cast<std::int64_t>(status.st_mtime),
              std::nullopt,
              0,
              program_file(status, owner_),
              status.st_ino,
              status.st_mtim.tv_nsec};
    if (kind.backup) file.backup_number = kind.backup;
    file.regular = S_ISREG(status.st_mode);
    files_.push_back(std::move(file));
  }
  closedir(dir);
  // The counts are complete only now, since readdir may give a backup after its application. A
  // name without backups gets 0.
  for (auto& file : files_) {
    if (!file.backup_number) file.backups = backups_of[file.name];
  }
  // Newest first by whole seconds; equal times go by name, so the order does not depend on
  // readdir.
  std::sort(files_.begin(), files_.end(), [](const File& a, const File& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
  });
}

ApplicationFolder::Reading ApplicationFolder::read(const File& file) const {
  auto reading = read_at(fd_.get(), file.name, file.name, false, labels_, file.regular);
  if (!reading.entry) return {std::nullopt, reading.problem};
  // read_at sees one file alone, so what the listing found out is carried over here.
  reading.entry->backup_number = file.backup_number;
  reading.entry->backups = file.backups;
  reading.entry->ours = file.ours;
  return {std::move(reading.entry), {}};
}

FolderListing list_applications(const std::string& folder, bool backups, const FileLabels& labels) {
  FolderListing listing;
  ApplicationFolder applications(folder, backups, labels);
  listing.problem = applications.problem();
  for (const auto& file : applications.files()) {
    auto reading = applications.read(file);
    if (reading.entry) {
      listing.entries.push_back(std::move(*reading.entry));
    } else {
      // One unreadable file does not stop the rest; its reason is kept beside the entries.
      listing.skipped.push_back(reading.problem);
    }
  }
  return listing;
}

ApplicationFileReading read_application_file(const std::string& path, const FileLabels& labels) {
  auto reading = read_at(AT_FDCWD, path, path, true, labels);
  if (reading.entry) {
    auto slash = path.rfind('/');
    application_format::NameKind kind =
        application_format::name_kind(slash == std::string::npos ? path : path.substr(slash + 1));
    if (kind.backup) reading.entry->backup_number = kind.backup;
    reading.entry->name = path;
    struct stat folder {
    }, file{};
    // The slash is kept, so "/A.APP" gives "/" and not an empty path.
    std::string folder_path = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // The folder may be reached through a link, but the file is judged as itself: an application
    // read through a symbolic link is not the program's.
    if (stat(folder_path.c_str(), &folder) == 0 && lstat(path.c_str(), &file) == 0)
      reading.entry->ours = program_file(file, owner_of_applications(folder));
  }
  return reading;
}
