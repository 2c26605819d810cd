/*
 * Stands in front of the C library's openat, openat64, renameat2 and linkat, runs a hook a test
 * has armed for a name, then makes the real call with the same arguments. Opens, renames and links
 * have one slot each, a name and a hook, so arming again replaces what was there. A hook fires
 * once and its slot is then empty. The slots are plain globals without a lock.
 */
#include "support/open_interposer.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::string armed_name;
std::function<void()> armed_before;
std::string armed_rename;
std::function<void()> armed_before_rename;
std::string armed_link;
std::function<void()> armed_before_link;

// A path without a slash is its own last part, so "x" and "/a/b/x" both match a hook armed for
// "x", whatever the folder.
const char* last_part(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Runs what is armed for `name`, once.
void run_armed(std::string& armed, std::function<void()>& before, const char* path) {
  if (!before || !path || armed != last_part(path)) return;
  // The slot is emptied before the hook runs, so the hook may itself open or rename the same name
  // without starting itself again, or arm the next one.
  auto run = std::move(before);
  before = nullptr;
  run();
}

using OpenAt = int (*)(int, const char*, int, ...);

int forward(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
  // RTLD_NEXT looks past this definition to the next one in the search order; a plain call to
  // openat here would come back to this wrapper for ever. The lookup is made once and kept.
  static OpenAt real_openat = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
  static OpenAt real_openat64 = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat64"));
  OpenAt real = std::strcmp(symbol, "openat") == 0 ? real_openat : real_openat64;
  if (armed_before && path) {
    const char* slash = std::strrchr(path, '/');
    if (armed_name == (slash ? slash + 1 : path)) {
      auto before = std::move(armed_before);
      armed_before = nullptr;
      before();
    }
  }
  return real(folder, path, flags, mode);
}

mode_t mode_of(int flags, va_list arguments) {
  // The caller passes a mode only when a file may be created, and reading an argument that was not
  // passed is undefined. O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared;
  // otherwise opening a folder would count.
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

void before_next_open_of(const std::string& name, std::function<void()> before) {
  armed_name = name;
  armed_before = std::move(before);
}

void before_next_rename_of(const std::string& name, std::function<void()> before) {
  armed_rename = name;
  armed_before_rename = std::move(before);
}

void before_next_link_to(const std::string& name, std::function<void()> before) {
  armed_link = name;
  armed_before_link = std::move(before);
}

using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned);
using LinkAt = int (*)(int, const char*, int, const char*, int);

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) noexcept {
  static RenameAt2 real = reinterpret_cast<RenameAt2>(dlsym(RTLD_NEXT, "renameat2"));
  // Both names are tried against the same slot; if the source fires the hook, the second call
  // finds it empty.
  run_armed(armed_rename, armed_before_rename, from);
  run_armed(armed_rename, armed_before_rename, to);
  return real(from_folder, from, to_folder, to, flags);
}

extern "C" int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) noexcept {
  static LinkAt real = reinterpret_cast<LinkAt>(dlsym(RTLD_NEXT, "linkat"));
  run_armed(armed_link, armed_before_link, to);
  return real(from_folder, from, to_folder, to, flags);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return forward("openat", folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return forward("openat64", folder, path, flags, mode);
}
