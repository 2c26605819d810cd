/*
 * Turns text into a form that fits one line and back, replaces a small file whole, and lets
 * writers take turns. A caller that reads a record, changes it and calls replace() should hold a
 * RecordLock throughout, since replace() takes no lock itself and uses one fixed temporary name.
 * Failures come back as text, and an empty string means success.
 */
#include "file/record_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so each round goes on from `done`; a signal's
    // interruption is simply tried again.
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

namespace record_file {

std::string escaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // As a signed char, a byte from 80h up would be negative and pass for a control byte below
    // 20h.
    auto byte = static_cast<unsigned char>(text[i]);
    bool at_an_end = i == 0 || i + 1 == text.size();
    // Escaping '%' itself is what lets unescaped() restore the text exactly: " a%" becomes
    // "%20a%25".
    if (byte < 0x20 || byte == 0x7F || byte == '%' || (byte == ' ' && at_an_end)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string unescaped(std::string_view kept) {
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '%' && i + 2 < kept.size() && hex_value(kept[i + 1]) >= 0 &&
        hex_value(kept[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(kept[i + 1]) * 16 + hex_value(kept[i + 2]));
      i += 2;
    } else {
      out += kept[i];
    }
  }
  return out;
}

std::string replace(int folder_fd, const std::string& name, const std::string& text) {
  std::string temporary = name + ".new";
  // A leftover of a run that crashed would make the O_EXCL open fail.
  unlinkat(folder_fd, temporary.c_str(), 0);
  Descriptor fd{openat(folder_fd, temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
  bool written = fd && write_all(fd.get(), text) && fsync(fd.get()) == 0;
  // Saved now, as the close and the unlink below may change errno.
  int error_number = errno;
  if (fd) {
    int closed = fd.close();
    if (written && closed != 0) {
      written = false;
      error_number = closed;
    }
  }
  if (written && renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) == 0) {
    fsync(folder_fd);  // the new name lasts past a crash
    return {};
  }
  if (written) error_number = errno;
  unlinkat(folder_fd, temporary.c_str(), 0);
  return std::strerror(error_number);
}

}  // namespace record_file

RecordLock::RecordLock(int folder_fd, const std::string& name, std::chrono::milliseconds wait) {
  // The lock has a file of its own because replace() puts a new file under the record's name, and
  // a flock stays with the old one.
  std::string lock_name = name + ".lock";
  fd_.reset(openat(folder_fd, lock_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd_) {
    problem_ = lock_name + ": " + std::strerror(errno);
    return;
  }
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK) {
      problem_ = lock_name + ": " + std::strerror(errno);
      return;
    }
    // Checked after a try, so even a wait of zero tries once.
    if (std::chrono::steady_clock::now() >= until) {
      problem_ = lock_name + ": another run holds it";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
