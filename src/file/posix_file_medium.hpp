#pragma once
#include <fcntl.h>

#include <string>

#include "file/file_medium.hpp"

// The application file in a folder of the file system (the current one, or
// a folder given by its descriptor in tests). While open it holds an
// exclusive lock, so that a second copy writing the same name is refused.
// With `keep_backups` (door mode) an existing file is never destroyed: where
// it would be cut, its content is first kept as NAME.~N~ (the lowest free N
// from 1, never replacing a file), then the new application takes the name.
class PosixFileMedium : public FileMedium {
 public:
  explicit PosixFileMedium(int folder_fd = AT_FDCWD, bool keep_backups = false)
      : folder_fd_(folder_fd), keep_backups_(keep_backups) {}
  ~PosixFileMedium() override { close_quietly(); }

  void open(const std::string& disk_name) override;
  void cut() override;
  std::size_t write(std::string_view bytes) override;
  void sync() override;
  void close() override;
  void close_quietly() override;

 private:
  void keep_backup();

  int folder_fd_;
  bool keep_backups_;
  std::string name_;
  int fd_ = -1;
};
