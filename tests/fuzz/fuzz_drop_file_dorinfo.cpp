/*
 * Runs the shared drop-file checks on arbitrary bytes read as dorinfo.
 */
#include "drop_file_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_drop_file(DropFile::Format::dorinfo, data, size);
}
