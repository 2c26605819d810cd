#pragma once
#include <sys/types.h>

#include <compare>
#include <cstdint>

// An application as the file that holds it stands, whatever its name: its
// inode, size and the time of its last change to the nanosecond. A file
// renamed (an application kept as a numbered backup) is the same
// application; a file written again (at a local terminal, the same file
// truncated and filled) is another.
struct FileIdentity {
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t changed_seconds = 0;
  long changed_nanoseconds = 0;

  auto operator<=>(const FileIdentity&) const = default;
};
