#pragma once
#include <string>

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The whole content of a file in the folder; empty when there is none.
  std::string read(const std::string& name) const { return read_file(file(name)); }
  static std::string read_file(const std::string& path);
  bool exists(const std::string& name) const;
  void write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
  int fd_ = -1;
};
