#pragma once
#include <fcntl.h>
#include <sys/types.h>

#include <string>

#include "file/application_format.hpp"
#include "file/file_medium.hpp"

// The application file in a folder of the file system (the current one, or
// a folder given by its descriptor in tests). While open it holds an
// exclusive lock, so that a second copy writing the same name is refused.
// A file it creates is readable by its owner and the owner's group only
// (0640, less what the umask takes). With `keep_backups` (door mode and
// every connection) an existing file is never destroyed: where it would be
// cut, its content is first kept as NAME.~N~ (the lowest free N from 1 to
// `most_backups`, never replacing a file), with the earlier file's mode and
// times, then the new application takes the name. With every number taken
// the run ends with "Too many files" right after the handle, the earlier
// applications untouched.
//
// An earlier file is written only when it passes checks on its open
// descriptor, before anything is cut: a regular file of one link, owned
// by the program's user, with a write permission. One that fails them was
// planted (by another user, or linked to a file elsewhere): it is left as
// it is, and the application goes to a new file this run makes, under the
// name a numbered backup would take ("Path/File access error" when none is
// free); note() says so for the log. The file's mode is the private one
// (0640 less the umask) at the open and at every write.
class PosixFileMedium : public FileMedium {
 public:
  static constexpr int most_backups = 99;
  static constexpr mode_t created_mode = 0640;

  explicit PosixFileMedium(int folder_fd = AT_FDCWD, bool keep_backups = false);
  ~PosixFileMedium() override { close_quietly(); }

  void open(const std::string& disk_name) override;
  void cut() override;
  std::size_t write(std::string_view bytes) override;
  void sync() override;
  void close() override;
  void close_quietly() override;
  std::string note() const override { return note_; }

 private:
  void keep_backup();
  // The file a planted one leaves the application: new, under the lowest
  // free backup name.
  int open_beside_planted(const std::string& disk_name);
  // The lowest backup number whose name is free, or 0 when all are taken.
  int free_backup_number() const;
  std::string backup_name(int number) const { return application_format::backup_name(name_, number); }

  int folder_fd_;
  bool keep_backups_;
  std::string name_;
  int fd_ = -1;
  mode_t private_mode_;  // created_mode less the umask
  std::string note_;
};
