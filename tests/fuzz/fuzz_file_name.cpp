// Arbitrary handles through the name check: no crash, only the check's own
// messages, and a name that passes never leaves the current folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "file/file_name_check.hpp"
#include "run/run_error.hpp"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string handle(reinterpret_cast<const char*>(data), size);
  std::string stem = file_stem_of(handle);
  check(stem.size() <= 8);
  try {
    std::string checked = check_file_name(stem + ".APP");
    std::string disk = disk_file_name(checked);
    check(disk.find('/') == std::string::npos && disk.find('\\') == std::string::npos);
    check(disk.find('\0') == std::string::npos);
    check(!disk.empty() && disk[0] != '.' && disk != "..");
    check(checked.size() >= 5 && checked.compare(checked.size() - 4, 4, ".APP") == 0);
    check(checked.find('.') == checked.size() - 4);
    for (char c : checked) check(!(c >= 'a' && c <= 'z') && static_cast<unsigned char>(c) >= 0x20);
  } catch (const RunError& error) {
    check(error.message() == "Bad file name" || error.message() == "Device unavailable");
  }
  return 0;
}
