#pragma once
#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

// Which applications of a folder the sysop has been told of, kept in the
// folder itself (`.bbsapply-told`: the form never writes a name that starts
// with a dot). An application is known by its name and its file as it
// stands (inode, size, time of its last change to the nanosecond): a later
// caller's application under the same name is a new file (the earlier one
// became a numbered backup), or, at a local terminal, the same file written
// again; either is another application. Names are kept escaped (a byte
// below 20h, 7Fh, a blank at either end and '%' as %XX), so that any name
// the folder holds, a line end in it too, matches again. The record is
// read once, changed as each is told, and written back whole, by rename.
class ToldRecord {
 public:
  struct Application {
    std::string name;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changed_seconds = 0;
    long changed_nanoseconds = 0;

    auto key() const { return std::tie(name, inode, size, changed_seconds, changed_nanoseconds); }
    bool operator<(const Application& other) const { return key() < other.key(); }
  };

  static constexpr const char* file_name = ".bbsapply-told";

  // Reads the record of the folder `folder_fd` (none yet: an empty one); a
  // record that cannot be read leaves `problem` set.
  explicit ToldRecord(int folder_fd);

  const std::string& problem() const { return problem_; }
  bool told(const Application& application) const { return told_.count(application) != 0; }
  // Notes an application told, with `present` the applications the folder
  // now holds: what is no longer there is forgotten. Written at once; false
  // (and `problem` set) when it cannot be.
  bool add(const Application& application, const std::set<Application>& present);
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
