#include "support/temp_folder.hpp"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
  // Under TMPDIR where one is given (the mutation pass gives each of its
  // workers its own, emptied after each run), else /tmp.
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/bbsapply-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  chmod(path_.c_str(), 0777);  // an unprivileged child may write here too
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TempFolder::~TempFolder() {
  if (fd_ >= 0) close(fd_);
  // Depth first, since a folder must be empty to be removed; links are not followed. Returning 0
  // carries on after a failed removal.
  nftw(
      path_.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) {
        chmod(path, 0700);
        return ::remove(path) == 0 ? 0 : 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempFolder::exists(const std::string& name) const {
  struct stat status {};
  // lstat also finds a link whose target is missing.
  return lstat(file(name).c_str(), &status) == 0;
}

void TempFolder::write(const std::string& name, const std::string& content) const {
  std::ofstream(file(name), std::ios::binary) << content;
}
