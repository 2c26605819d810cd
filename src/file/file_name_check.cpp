/*
 * Turns a handle into the application file's name, for the disk and for the screen. The stem is
 * cut from the handle, replaced character by character where it must not fail, then checked with
 * its extension; the checked name is turned into UTF-8 for the disk. The display name is built
 * from the stem without the check.
 */
#include "file/file_name_check.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "file/application_format.hpp"
#include "run/run_error.hpp"

namespace {

constexpr std::string_view rejected_characters = "\"+,:;<=>[]|";

char to_capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[noreturn]] void bad_file_name() { throw RunError("Bad file name"); }

}  // namespace

std::string file_stem_of(std::string_view handle) { return std::string(handle.substr(0, 8)); }

std::string safe_file_stem(std::string_view stem) {
  constexpr std::string_view untakable = ".\\/*?:;<=>[]|\"+,";
  std::string safe(stem);
  for (char& c : safe) {
    // The cast keeps bytes from 80 hex up out of the control codes where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || untakable.find(c) != std::string_view::npos)
      c = '_';
  }
  for (auto at = safe.begin(); at != safe.end() && *at == ' '; ++at) *at = '_';
  // A stem of nothing but blanks is filled by the loop before, so this one stops at once.
  for (auto at = safe.rbegin(); at != safe.rend() && *at == ' '; ++at) *at = '_';
  return safe;
}

std::string check_file_name(std::string_view name) {
  // Tested before the slashes, so that "C:\X" is "Device unavailable" and not "Bad file name".
  if (name.size() >= 2 && name[1] == ':') throw RunError("Device unavailable");
  if (name.find_first_of("/\\") != std::string_view::npos) bad_file_name();
  std::string checked;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || rejected_characters.find(c) != std::string_view::npos) bad_file_name();
    checked += to_capital(c);
  }
  // One name, no folder part: it may not begin with a dot nor have a second
  // one, and the file's own name takes no wildcard.
  if (checked.empty() || checked.front() == '.') bad_file_name();
  // The extension brings one dot, so a dot inside the stem is already the second: "A.B.APP" is
  // refused.
  if (std::count(checked.begin(), checked.end(), '.') > 1) bad_file_name();
  if (checked.find_first_of("*?") != std::string::npos) bad_file_name();
  return checked;
}

std::string disk_file_name(std::string_view checked_name) {
  std::string name;
  for (char c : checked_name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x7F) {  // 7F is the house glyph, like the bytes above it
      cp437::append_utf8(name, byte);
    } else {
      name += c;
    }
  }
  return name;
}

std::string display_file_name(std::string_view file_stem) {
  std::string name;
  for (char c : file_stem) name += to_capital(c);
  return name + std::string(application_format::extension);
}
