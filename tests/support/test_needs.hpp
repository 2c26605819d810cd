#pragma once
#include <gtest/gtest.h>

#include <string>

// What a test needs of the machine beyond the build: a package's program,
// root, a private mount namespace. On a developer's machine a missing need
// skips the test, saying what is missing. On a machine that has every need
// (root, as CI runs, where `make test` installs the packages) a missing
// need is a fault of the machine or of the tests, and fails the test, so
// that no skip hides one; BBSAPPLY_ALLOW_SKIPS=1 allows the skips there too
// (root in a container that may not make namespaces, say).
bool every_need_expected();

// "no private mount namespace on this machine", or empty when one can be made.
std::string private_namespace_missing();
// "PROGRAM is not installed here", or empty when it is.
std::string program_missing(const char* path);

// Skips (or fails, as said above) when `missing` is not empty.
#define SKIP_WITHOUT(missing)                                                             \
  do {                                                                                    \
    std::string missing_need_ = (missing);                                                \
    if (!missing_need_.empty()) {                                                         \
      if (every_need_expected())                                                          \
        FAIL() << missing_need_ << ", on a machine that should have every need of the tests"; \
      GTEST_SKIP() << missing_need_;                                                      \
    }                                                                                     \
  } while (0)
