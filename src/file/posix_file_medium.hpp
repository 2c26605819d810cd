#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "file/application_format.hpp"
#include "file/descriptor.hpp"
#include "file/file_medium.hpp"

// The application file in a folder of the file system (the current one, or
// a folder given by its descriptor in tests). While open it holds an
// exclusive lock, so that a second copy writing the same name is refused.
// A file it creates is readable by its owner and the owner's group only
// (0640, less what the umask takes), and its mode is that at the open and
// at every write.
//
// An earlier file under the name is the program's own only when it is a
// regular file of one link (no other name of it lies anywhere) owned by the
// program's user, as its open descriptor shows. One that is not was
// planted (by another user, or linked to a file elsewhere): it is left as
// it is, and the application takes a name of its own beside it
// (NAME~1.APP, NAME~2.APP, ...: an application's name, which --list,
// --show and --notify read as one); note() says so for the log.
//
// At a person's local terminal the earlier file of the program's own is
// written in place, as on a PC of one's own: cut at the first write-out.
// With `keep_backups` (door mode and every connection) an earlier file is
// never written at all: the application is a new file of this run's, made
// unnamed, which takes the name at the first write-out, the earlier file
// moving aside under the lowest free NAME.~N~ (its mode no more open than
// a file made now, its times its own). Where nothing stands under the
// name, the run makes the file there at once (empty and locked, a run
// under way). However a name is swapped meanwhile, what the run writes is
// a file it made. With every number
// up to `most_backups` taken, the oldest backup is removed for the new one
// (note() says so): no handle is ever locked out.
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
  std::string name() const override { return name_; }

 private:
  // The first of `disk_name` and the names beside it that holds no planted
  // file; the earlier file of the program's own there is held open (and
  // locked) in earlier_.
  void choose_name(const std::string& disk_name);
  // A new file of this run's, with no name yet (or a hidden one where the
  // file system cannot make a file without one).
  void make_new_file();
  // At the first write-out: the earlier file moves aside, the new one takes the name.
  void keep_earlier();
  void name_new_file();
  // The lowest free backup number, the oldest backup removed when none is.
  int backup_number_to_take();
  std::string backup_name(int number) const {
    return application_format::backup_name(name_, number);
  }
  void add_note(const std::string& text);
  // Everything closed, then the open's failure thrown.
  [[noreturn]] void give_up(int error_number);

  int folder_fd_;
  bool keep_backups_;
  std::string name_;        // the application's name
  std::string first_name_;  // the name it would have taken
  Descriptor fd_;           // what the run writes
  Descriptor earlier_;      // the earlier file of the program's own under the name, locked
  struct stat earlier_status_ {};
  bool named_ = true;        // the new file has its name
  std::string hidden_name_;  // the new file's hidden name, where it needed one
  mode_t private_mode_;      // created_mode less the umask
  std::string note_;
};
