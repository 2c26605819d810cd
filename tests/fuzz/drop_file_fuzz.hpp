// Arbitrary text through one drop file's parser: a reading is either a drop
// file with sound fields or a problem, never both and never neither; a
// problem names a line that exists or the count of lines.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "door/drop_file.hpp"

inline int fuzz_drop_file(DropFile::Format format, const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DropFileReading reading = parse_drop_file(format, text, 7);
  if (reading.drop.has_value() == !reading.problem.empty()) std::abort();
  if (reading.drop) {
    const DropFile& drop = *reading.drop;
    int type = static_cast<int>(drop.comm_type);
    if (type < 0 || type > 2 || drop.time_left.count() < 0 || drop.time_left.count() > 86400) std::abort();
    if (drop.node && (*drop.node < 0 || *drop.node > 65535)) std::abort();
    if (format != DropFile::Format::door32_sys && drop.comm_type != DropFile::CommType::local) std::abort();
  } else if (reading.problem.rfind("line ", 0) != 0 && reading.problem.rfind("has ", 0) != 0) {
    std::abort();
  }
  return 0;
}
