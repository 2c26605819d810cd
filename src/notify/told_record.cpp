/*
 * Loads the told applications into a sorted set when built and answers lookups from memory. The
 * calls that change the set write the whole of it back through save before they return, and pass
 * on its result. A missing file counts as an empty record; a fault in reading leaves the set empty
 * and problem_ filled.
 */
#include "notify/told_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "file/record_file.hpp"
#include "file/whole_file.hpp"

namespace {

// Far more than a folder's applications take: a line each.
constexpr std::size_t largest_record = std::size_t{16} * 1024 * 1024;
// The first line: version 2 escapes its names; version 1's are as they are.
constexpr const char* first_line = "bbsapply told 2";
constexpr const char* first_line_of_names_as_they_are = "bbsapply told 1";

}  // namespace

std::string ToldRecord::escaped(std::string_view name) { return record_file::escaped(name); }

std::string ToldRecord::unescaped(std::string_view kept) { return record_file::unescaped(kept); }

ToldRecord::ToldRecord(int folder_fd) : folder_fd_(folder_fd) {
  WholeFile file = read_whole_file(folder_fd, file_name, largest_record, false);
  // No file yet is an empty record, so it sets no problem; other open errors go on to the strerror
  // text below.
  if (file.fault == WholeFile::Fault::cannot_open && file.error_number == ENOENT) return;
  if (file.fault == WholeFile::Fault::too_large) {
    problem_ = std::string(file_name) + ": larger than 16 MiB: not a record of this program";
    return;
  }
  if (file.fault != WholeFile::Fault::none) {
    problem_ = std::string(file_name) + ": " +
               (file.error_number ? std::strerror(file.error_number) : "not a plain file of ours");
    return;
  }
  std::istringstream lines(file.text);
  std::string line;
  bool names_escaped = std::getline(lines, line) && line == first_line;
  if (!names_escaped && line != first_line_of_names_as_they_are) {
    problem_ = std::string(file_name) + ": not a record of this program";
    return;
  }
  // "INODE SIZE SECONDS NANOSECONDS NAME", the name last (it may hold blanks).
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Application each;
    unsigned long long inode = 0;
    if (!(fields >> inode >> each.size >> each.changed_seconds >> each.changed_nanoseconds)) {
      problem_ = std::string(file_name) +
                 ": a line is not what this program writes: " + line.substr(0, 40);
      // The lines read so far are dropped, so that a half-read record does not pass for a whole
      // one.
      told_.clear();
      return;
    }
    each.inode = static_cast<ino_t>(inode);
    // Takes just the one blank after the nanoseconds; skipping all blanks here would cut those
    // that begin a version 1 name, which is kept unescaped.
    fields.get();
    std::getline(fields, each.name);
    if (names_escaped) each.name = unescaped(each.name);
    if (!each.name.empty()) told_.insert(each);
  }
}

bool ToldRecord::told_file(const FileIdentity& file) const {
  return std::any_of(told_.begin(), told_.end(),
                     [&](const Application& each) { return each.identity() == file; });
}

// Inserts first and prunes after, so `present` must hold the new application's own file too, or
// the loop drops it again. erase hands back the next entry, which keeps the walk valid.
bool ToldRecord::add(const Application& application, const std::set<FileIdentity>& present) {
  told_.insert(application);
  for (auto each = told_.begin(); each != told_.end();) {
    each = present.count(each->identity()) ? std::next(each) : told_.erase(each);
  }
  return save();
}

bool ToldRecord::forget(const std::set<FileIdentity>& gone) {
  std::erase_if(told_, [&](const Application& each) { return gone.count(each.identity()) != 0; });
  return save();
}

bool ToldRecord::take_back(const Application& application) {
  told_.erase(application);
  return save();
}

bool ToldRecord::save() {
  // The heading is version 2 whatever was read, as the names below are escaped; a version 1 record
  // is converted by its first write.
  std::string text = std::string(first_line) + "\n";
  for (const Application& each : told_) {
    text += std::to_string(static_cast<unsigned long long>(each.inode)) + " " +
            std::to_string(each.size) + " " + std::to_string(each.changed_seconds) + " " +
            std::to_string(each.changed_nanoseconds) + " " + escaped(each.name) + "\n";
  }
  std::string failed = record_file::replace(folder_fd_, file_name, text);
  if (failed.empty()) return true;
  problem_ = std::string(file_name) + ": " + failed;
  return false;
}
