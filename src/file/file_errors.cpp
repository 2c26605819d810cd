#include "file/file_errors.hpp"

#include <cerrno>

namespace {

struct ErrorMessage {
  int error_number;
  const char* when_opening;
  const char* when_writing;
};

// Every errno the file's calls can give, and what the caller is told.
// clang-format off
constexpr ErrorMessage error_messages[] = {
    {ENOENT, "Path not found", "Path not found"},
    {ENOTDIR, "Path not found", "Path not found"},
    {EACCES, "Path/File access error", "Path/File access error"},      // read-only file or folder
    {EISDIR, "Path/File access error", "Path/File access error"},      // a folder has the name
    {ELOOP, "Path/File access error", "Path/File access error"},       // a symbolic link, not followed
    {ENXIO, "Path/File access error", "Path/File access error"},       // a FIFO or device
    {ETXTBSY, "Path/File access error", "Path/File access error"},
    {EINVAL, "Path/File access error", "Path/File access error"},
    {EBADF, "Path/File access error", "Path/File access error"},
    {ENAMETOOLONG, "Bad file name", "Bad file name"},
    {EILSEQ, "Bad file name", "Bad file name"},
    {EROFS, "Permission denied", "Permission denied"},                 // write-protected medium
    {EPERM, "Permission denied", "Permission denied"},                 // immutable or sealed
    {EWOULDBLOCK, "Permission denied", "Permission denied"},           // locked by another copy
    {EMFILE, "Too many files", "Too many files"},
    {ENFILE, "Too many files", "Too many files"},
    {ENOSPC, "Too many files", "Disk full"},                           // no room for the entry
    {EDQUOT, "Too many files", "Disk full"},
    {EFBIG, "Disk full", "Disk full"},                                 // the file-size limit
    {ENOMEDIUM, "Disk not ready", "Disk not ready"},
    {EMEDIUMTYPE, "Disk-media error", "Disk-media error"},
    {ENODEV, "Device unavailable", "Device unavailable"},
    // The medium failing: in a write-out, "a write-out fails in any other way".
    {EIO, "Device I/O error", "Path/File access error"},
};
// clang-format on

}  // namespace

std::string file_error_message(int error_number, FileOperation operation) {
  for (const auto& entry : error_messages) {
    if (entry.error_number == error_number) {
      return operation == FileOperation::write ? entry.when_writing : entry.when_opening;
    }
  }
  return operation == FileOperation::write ? "Path/File access error" : "Device I/O error";
}
