// Arbitrary drop files through the parser: a reading is either a drop file
// with sound fields or a problem, never both and never neither.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "door/drop_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DropFileReading reading = parse_drop_file(text);
  if (reading.drop.has_value() == !reading.problem.empty()) std::abort();
  if (reading.drop) {
    const DropFile& drop = *reading.drop;
    int type = static_cast<int>(drop.comm_type);
    if (type < 0 || type > 2 || drop.handle < 0 || drop.minutes_left < 0 || drop.node < 0) std::abort();
  }
  return 0;
}
