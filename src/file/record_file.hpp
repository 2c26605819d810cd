#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "file/descriptor.hpp"

// The small records the program keeps beside the applications of a folder
// (what the sysop was told, what the sysop decided), under names that
// start with a dot (the form never writes one). Each is text of a line an
// entry, replaced whole: written to NAME.new, synced, renamed over NAME
// and the folder synced, so that a crash leaves the old record or the new
// one, never half of either.
namespace record_file {

// A text (a file's name, a note) as a record keeps it on one line of
// fields: a byte below 20h, 7Fh, '%' and a blank at either end as %XX;
// and back. What no escape makes stays as it is.
std::string escaped(std::string_view text);
std::string unescaped(std::string_view kept);

// Replaces the record `name` of the folder `folder_fd` with `text`;
// empty, or the system's word for what failed (the old record stands then).
std::string replace(int folder_fd, const std::string& name, const std::string& text);

}  // namespace record_file

// A record's lock, NAME.lock in the folder, held by one writer at a time
// from when it reads the record to when it has replaced it: waited for a
// bounded time.
class RecordLock {
 public:
  RecordLock(int folder_fd, const std::string& name, std::chrono::milliseconds wait);
  bool held() const { return problem_.empty(); }
  // Why it is not: "another run holds it" or the system's word.
  const std::string& problem() const { return problem_; }

 private:
  Descriptor fd_;
  std::string problem_;
};
