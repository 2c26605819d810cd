#pragma once
#include <set>
#include <string>

// Which names in a folder were opened while it watched (inotify's IN_OPEN):
// to show that a file that is no plain file was never opened, as opening a
// device can have effects of its own.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& folder);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // The names opened since the watch began.
  std::set<std::string> opened();

 private:
  int fd_ = -1;
  std::set<std::string> seen_;
};
