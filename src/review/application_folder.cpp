#include "review/application_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "file/whole_file.hpp"

namespace {

// An application is a few KiB at most; anything far larger is not one.
constexpr std::size_t largest_application = std::size_t{64} * 1024;

// What a name says: NAME.APP is an application, NAME.APP.~N~ its backup
// number N, anything else no application at all.
struct NameKind {
  bool application = false;
  int backup = 0;  // 0: the current file
  std::string base;
};

NameKind kind_of(const std::string& name) {
  NameKind kind;
  auto at = name.rfind(".APP");
  if (at == std::string::npos || at == 0) return kind;
  std::string rest = name.substr(at + 4);
  kind.base = name.substr(0, at + 4);
  if (rest.empty()) {
    kind.application = true;
    return kind;
  }
  if (rest.size() < 4 || rest.compare(0, 2, ".~") != 0 || rest.back() != '~') return kind;
  std::string digits = rest.substr(2, rest.size() - 3);
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return kind;
  kind.application = true;
  kind.backup = std::stoi(digits);
  return kind;
}

// In a folder a link is not followed (it is no application of this folder);
// a path the sysop gives is.
ApplicationFileReading read_at(int folder, const std::string& name, const std::string& shown,
                               bool follow) {
  WholeFile file = read_whole_file(folder, name, largest_application, follow);
  switch (file.fault) {
    case WholeFile::Fault::none:
      break;
    case WholeFile::Fault::cannot_open:
    case WholeFile::Fault::cannot_read:
      return {std::nullopt, shown + ": " + std::strerror(file.error_number), true};
    case WholeFile::Fault::directory:
    case WholeFile::Fault::not_regular:
      return {std::nullopt, shown + ": not an application (not a regular file)", false};
    case WholeFile::Fault::too_large:
      return {std::nullopt, shown + ": not an application (larger than 64 KiB)", false};
  }
  const std::string& text = file.text;
  const struct stat& status = file.status;
  auto parsed = read_application(text);
  if (!parsed.record)
    return {std::nullopt, shown + ": not an application (" + parsed.problem + ")", false};
  ApplicationEntry entry;
  entry.name = name;
  entry.size = static_cast<std::uintmax_t>(status.st_size);
  entry.modified = static_cast<std::int64_t>(status.st_mtime);
  entry.record = std::move(*parsed.record);
  return {std::move(entry), {}, false};
}

}  // namespace

FolderListing list_applications(const std::string& folder, bool backups) {
  FolderListing listing;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (!dir) {
    listing.problem = folder + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return listing;
  }
  std::map<std::string, int> backups_of;
  while (dirent* each = readdir(dir)) {
    std::string name = each->d_name;
    NameKind kind = kind_of(name);
    if (!kind.application) continue;
    if (kind.backup) ++backups_of[kind.base];
    if (kind.backup && !backups) continue;
    auto reading = read_at(dirfd(dir), name, name, false);
    if (!reading.entry) {
      listing.skipped.push_back(reading.problem);
      continue;
    }
    if (kind.backup) reading.entry->backup_number = kind.backup;
    listing.entries.push_back(std::move(*reading.entry));
  }
  closedir(dir);
  for (auto& entry : listing.entries) {
    if (!entry.backup_number) entry.backups = backups_of[entry.name];
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const ApplicationEntry& a, const ApplicationEntry& b) {
              return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
            });
  return listing;
}

ApplicationFileReading read_application_file(const std::string& path) {
  auto reading = read_at(AT_FDCWD, path, path, true);
  if (reading.entry) {
    auto slash = path.rfind('/');
    NameKind kind = kind_of(slash == std::string::npos ? path : path.substr(slash + 1));
    if (kind.backup) reading.entry->backup_number = kind.backup;
    reading.entry->name = path;
  }
  return reading;
}
