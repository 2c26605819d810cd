#pragma once
#include <fcntl.h>

#include "app/file_medium.hpp"

// The application file in a folder of the file system (the current one, or
// a folder given by its descriptor in tests). While open it holds an
// exclusive lock, so that a second copy writing the same name is refused.
class PosixFileMedium : public FileMedium {
 public:
  explicit PosixFileMedium(int folder_fd = AT_FDCWD) : folder_fd_(folder_fd) {}
  ~PosixFileMedium() override { close_quietly(); }

  void open(const std::string& disk_name) override;
  void cut() override;
  std::size_t write(std::string_view bytes) override;
  void sync() override;
  void close() override;
  void close_quietly() override;

 private:
  int folder_fd_;
  int fd_ = -1;
};
