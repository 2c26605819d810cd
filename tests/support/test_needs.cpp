/*
 * Each probe returns an empty string when the need is met, otherwise the reason, which
 * every_need_expected() lets SKIP_WITHOUT turn into a failure or a skip.
 */
#include "support/test_needs.hpp"

#include <unistd.h>

#include <cstdlib>

#include "support/private_log.hpp"

bool every_need_expected() {
  const char* allow = std::getenv("BBSAPPLY_ALLOW_SKIPS");
  return geteuid() == 0 && !(allow && std::string(allow) == "1");
}

std::string private_namespace_missing() {
  return PrivateLog::available() ? std::string() : "no private mount namespace on this machine";
}

std::string program_missing(const char* path) {
  return access(path, X_OK) == 0 ? std::string() : std::string(path) + " is not installed here";
}
