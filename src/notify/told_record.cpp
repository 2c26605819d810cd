#include "notify/told_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "file/whole_file.hpp"

namespace {

// Far more than a folder's applications take: a line each.
constexpr std::size_t largest_record = std::size_t{16} * 1024 * 1024;
// The first line: version 2 escapes its names; version 1's are as they are.
constexpr const char* first_line = "bbsapply told 2";
constexpr const char* first_line_of_names_as_they_are = "bbsapply told 1";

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

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string ToldRecord::escaped(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    bool at_an_end = i == 0 || i + 1 == name.size();
    if (byte < 0x20 || byte == 0x7F || byte == '%' || (byte == ' ' && at_an_end)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string ToldRecord::unescaped(std::string_view kept) {
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '%' && i + 2 < kept.size() && hex_value(kept[i + 1]) >= 0 && hex_value(kept[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(kept[i + 1]) * 16 + hex_value(kept[i + 2]));
      i += 2;
    } else {
      out += kept[i];
    }
  }
  return out;
}

ToldRecord::ToldRecord(int folder_fd) : folder_fd_(folder_fd) {
  WholeFile file = read_whole_file(folder_fd, file_name, largest_record, false);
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
      problem_ = std::string(file_name) + ": a line is not what this program writes: " + line.substr(0, 40);
      told_.clear();
      return;
    }
    each.inode = static_cast<ino_t>(inode);
    fields.get();
    std::getline(fields, each.name);
    if (names_escaped) each.name = unescaped(each.name);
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

bool ToldRecord::take_back(const Application& application) {
  told_.erase(application);
  return save();
}

bool ToldRecord::save() {
  std::string text = std::string(first_line) + "\n";
  for (const Application& each : told_) {
    text += std::to_string(static_cast<unsigned long long>(each.inode)) + " " +
            std::to_string(each.size) + " " + std::to_string(each.changed_seconds) + " " +
            std::to_string(each.changed_nanoseconds) + " " + escaped(each.name) + "\n";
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
