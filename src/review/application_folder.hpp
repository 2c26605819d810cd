#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "review/application_record.hpp"

// One application file in a folder, read as it stands: a run on another
// node may be writing it, and is never disturbed (nothing is written,
// moved or locked).
struct ApplicationEntry {
  std::string name;  // as on disk
  std::uintmax_t size = 0;
  std::int64_t modified = 0;         // seconds since the epoch
  std::optional<int> backup_number;  // NAME.APP.~N~
  int backups = 0;                   // of a current file: the numbered backups beside it
  ApplicationRecord record;
};

struct FolderListing {
  std::vector<ApplicationEntry> entries;  // newest first
  std::vector<std::string> skipped;       // "NAME: not an application (why)"
  std::string problem;                    // the folder itself cannot be read
};

// The applications in `folder` (NAME.APP; with `backups`, NAME.APP.~N~ too).
// Other files are not looked at.
FolderListing list_applications(const std::string& folder, bool backups);

struct ApplicationFileReading {
  std::optional<ApplicationEntry> entry;
  std::string problem;  // "not an application (why)" or the system's word
  bool unreadable = false;
};

// One file, by its path.
ApplicationFileReading read_application_file(const std::string& path);
