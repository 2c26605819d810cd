#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Where the application file's bytes go. Every failure is raised as a
// RunError with the failure table's message.
class FileMedium {
 public:
  virtual ~FileMedium() = default;
  // Opens the file for writing without cutting it; a missing file is
  // created empty, closed and opened again.
  virtual void open(const std::string& disk_name) = 0;
  virtual void cut() = 0;
  // Writes at the write position and returns how many bytes reached the
  // medium; fewer than asked means it is full.
  virtual std::size_t write(std::string_view bytes) = 0;
  // Brings what was written to the medium itself.
  virtual void sync() = 0;
  virtual void close() = 0;
  // Closes after a failure, raising nothing.
  virtual void close_quietly() = 0;
  // What the sysop's log should say of where the application went, when
  // it is not the name it was opened by (a planted file left alone).
  virtual std::string note() const { return {}; }
  // The name the application has on the medium (once it was opened); empty
  // where it has none of its own.
  virtual std::string name() const { return {}; }
};
