#include "support/open_interposer.hpp"

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstring>

namespace {

std::string armed_name;
std::function<void()> armed_before;

using OpenAt = int (*)(int, const char*, int, ...);

int forward(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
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
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

void before_next_open_of(const std::string& name, std::function<void()> before) {
  armed_name = name;
  armed_before = std::move(before);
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
