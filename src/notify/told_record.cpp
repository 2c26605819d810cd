#include "notify/told_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "file/whole_file.hpp"

namespace {

// Far more than a folder's applications take: a line each.
constexpr std::size_t largest_record = std::size_t{16} * 1024 * 1024;
constexpr const char* first_line = "bbsapply told 1";

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ToldRecord::ToldRecord(int folder_fd) : folder_fd_(folder_fd) {
  WholeFile file = read_whole_file(folder_fd, file_name, largest_record, false);
  if (file.fault == WholeFile::Fault::cannot_open && file.error_number == ENOENT) return;
  if (file.fault != WholeFile::Fault::none) {
    problem_ = std::string(file_name) + ": " +
               (file.error_number ? std::strerror(file.error_number) : "not a plain file of ours");
    return;
  }
  std::istringstream lines(file.text);
  std::string line;
  if (!std::getline(lines, line) || line != first_line) {
    problem_ = std::string(file_name) + ": not a record of this program";
    return;
  }
  // "INODE SIZE SECONDS NANOSECONDS NAME", the name last (it may hold blanks).
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Application each;
    unsigned long long inode = 0;
    if (!(fields >> inode >> each.size >> each.changed_seconds >> each.changed_nanoseconds))
      continue;
    each.inode = static_cast<ino_t>(inode);
    fields.get();
    std::getline(fields, each.name);
    if (!each.name.empty()) told_.insert(each);
  }
}

bool ToldRecord::add(const Application& application, const std::set<Application>& present) {
  told_.insert(application);
  for (auto each = told_.begin(); each != told_.end();) {
    each = present.count(*each) ? std::next(each) : told_.erase(each);
  }
  return save();
}

bool ToldRecord::save() {
  std::string text = std::string(first_line) + "\n";
  for (const Application& each : told_) {
    text += std::to_string(static_cast<unsigned long long>(each.inode)) + " " +
            std::to_string(each.size) + " " + std::to_string(each.changed_seconds) + " " +
            std::to_string(each.changed_nanoseconds) + " " + each.name + "\n";
  }
  std::string temporary = std::string(file_name) + ".new";
  unlinkat(folder_fd_, temporary.c_str(), 0);
  int fd = openat(folder_fd_, temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = fd >= 0 && write_all(fd, text) && fsync(fd) == 0;
  int error_number = errno;
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    error_number = errno;
  }
  if (written && renameat(folder_fd_, temporary.c_str(), folder_fd_, file_name) == 0) return true;
  if (written) error_number = errno;
  if (fd >= 0) unlinkat(folder_fd_, temporary.c_str(), 0);
  problem_ = std::string(file_name) + ": " + std::strerror(error_number);
  return false;
}
