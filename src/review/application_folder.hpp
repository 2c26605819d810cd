#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "file/descriptor.hpp"
#include "review/application_record.hpp"
#include "review/file_identity.hpp"

// A decision the sysop made on an application: when (seconds since the
// epoch), its state (approved, rejected, held) and the note with it (UTF-8).
struct DecisionMade {
  std::int64_t time = 0;
  std::string state;
  std::string note;
  bool operator==(const DecisionMade&) const = default;
};

// One application file in a folder, read as it stands: a run on another
// node may be writing it, and is never disturbed (nothing is written,
// moved or locked).
struct ApplicationEntry {
  std::string name;  // as on disk
  std::uintmax_t size = 0;
  std::int64_t modified = 0;         // seconds since the epoch
  std::optional<int> backup_number;  // NAME.APP.~N~
  int backups = 0;                   // of a current file: the numbered backups beside it
  // The program's own file (of one link, owned by the user the form runs
  // as: the folder's owner, or in a folder anyone may write in, the user
  // reading it); else another user planted it, or linked it elsewhere.
  bool ours = true;
  FileIdentity identity;
  ApplicationRecord record;
  // Where it stands with the sysop: new, told, or the latest decision's
  // state; and every decision, oldest first. Filled by who knows them.
  std::string state = "new";
  std::vector<DecisionMade> decisions;
};

// The applications of a folder (NAME.APP; with `backups`, NAME.APP.~N~
// too), newest first, known by their names and times; each is read when
// asked for, so that only one is held at a time however many the folder
// has. Other files are not looked at.
class ApplicationFolder {
 public:
  struct File {
    std::string name;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    std::optional<int> backup_number;
    int backups = 0;
    bool ours = true;
    ino_t inode = 0;
    long modified_nanoseconds = 0;
    bool regular = false;  // the listing found a regular file

    FileIdentity identity() const {
      return {inode, static_cast<std::int64_t>(size), modified, modified_nanoseconds};
    }
  };

  // Each file is read by the questionnaire's `labels`.
  ApplicationFolder(const std::string& folder, bool backups, FileLabels labels);
  ApplicationFolder(const ApplicationFolder&) = delete;
  ApplicationFolder& operator=(const ApplicationFolder&) = delete;

  // The folder itself cannot be read; empty when it can.
  const std::string& problem() const { return problem_; }
  const std::vector<File>& files() const { return files_; }

  struct Reading {
    std::optional<ApplicationEntry> entry;
    std::string problem;  // "NAME: not an application (why)" or the system's word
  };
  Reading read(const File& file) const;

 private:
  Descriptor fd_;
  uid_t owner_ = 0;  // whose files the program's are
  FileLabels labels_;
  std::string problem_;
  std::vector<File> files_;
};

struct FolderListing {
  std::vector<ApplicationEntry> entries;  // newest first
  std::vector<std::string> skipped;       // "NAME: not an application (why)"
  std::string problem;                    // the folder itself cannot be read
};

// Every application of a folder at once, for a few.
FolderListing list_applications(const std::string& folder, bool backups, const FileLabels& labels);

struct ApplicationFileReading {
  std::optional<ApplicationEntry> entry;
  std::string problem;  // "not an application (why)" or the system's word
  bool unreadable = false;
};

// One file, by its path.
ApplicationFileReading read_application_file(const std::string& path, const FileLabels& labels);
