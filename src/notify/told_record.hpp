#pragma once
#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "review/file_identity.hpp"

// Which applications of a folder the sysop has been told of, kept in the
// folder itself (`.bbsapply-told`: the form never writes a name that starts
// with a dot). An application is known by its name and its file as it
// stands (inode, size, time of its last change to the nanosecond): a later
// caller's application under the same name is a new file (the earlier one
// became a numbered backup, still told under its new name), or, at a local terminal, the same file
// written again; either is another application. Names are kept escaped (a byte below 20h, 7Fh, a
// blank at either end and '%' as %XX), so that any name the folder holds, a line end in it too,
// matches again. The record is read once, changed as each is told, and written back whole, by
// rename.
class ToldRecord {
 public:
  struct Application {
    std::string name;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changed_seconds = 0;
    long changed_nanoseconds = 0;

    FileIdentity identity() const { return {inode, size, changed_seconds, changed_nanoseconds}; }
    auto key() const { return std::tie(name, inode, size, changed_seconds, changed_nanoseconds); }
    bool operator<(const Application& other) const { return key() < other.key(); }
  };

  static constexpr const char* file_name = ".bbsapply-told";

  // Reads the record of the folder `folder_fd` (none yet: an empty one); a
  // record that cannot be read leaves `problem` set.
  explicit ToldRecord(int folder_fd);

  const std::string& problem() const { return problem_; }
  bool told(const Application& application) const { return told_.count(application) != 0; }
  // Whether the file was told under any name: an application told, kept
  // since as a numbered backup.
  bool told_file(const FileIdentity& file) const;
  // Notes an application told, with `present` the files the folder now
  // holds (its backups too): what is no longer there is forgotten. Written
  // at once; false (and `problem` set) when it cannot be.
  bool add(const Application& application, const std::set<FileIdentity>& present);
  // Forgets the files `gone` (purged), written at once.
  bool forget(const std::set<FileIdentity>& gone);
  // Takes back an application noted before its message went, which then
  // did not go; false (and `problem` set) when the record cannot be written.
  bool take_back(const Application& application);

  // A name as the record keeps it, and back.
  static std::string escaped(std::string_view name);
  static std::string unescaped(std::string_view kept);

 private:
  bool save();

  int folder_fd_;
  std::set<Application> told_;
  std::string problem_;
};
