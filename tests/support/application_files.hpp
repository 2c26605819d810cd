#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "file/application_file.hpp"
#include "file/posix_file_medium.hpp"
#include "support/temp_folder.hpp"

// What the tests of the application file share: a run's handle alone as
// its answers, a whole application of it, and real files in a folder of
// the test's own.

// The message of the RunError `call` throws, or "no error".
std::string message_of(const std::function<void()>& call);

// The descriptors this process has open now.
std::set<int> open_descriptors();

AnswerSet with_handle(const std::string& handle);

// A whole application of the handle alone through `medium`: what the file
// says of where it went (for the log).
std::string apply_with_handle(FileMedium& medium, const std::string& handle);

// Runs `body` in a child process, as an unprivileged user with
// `drop_privileges` (CI runs as root, which no permission stops); returns
// what it returned.
std::string as_child(const std::function<std::string()>& body, bool drop_privileges);

// Real files in a real folder, written as at a local terminal.
struct PosixFileTest : ::testing::Test {
  TempFolder folder;
  PosixFileMedium medium{folder.fd()};
  ApplicationFile file{medium};

  std::string open(const std::string& handle) {
    AnswerSet answers = with_handle(handle);
    return message_of([&] { file.open(answers); });
  }
};
