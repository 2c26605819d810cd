#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>

// A small file read whole, for the files the program only reads (a drop
// file, a board file, an application being reviewed): opened read-only,
// never locked, refused unless it is a regular file of at most `most`
// bytes; what is no regular file is never opened.
struct WholeFile {
  enum class Fault { none, cannot_open, directory, not_regular, too_large, cannot_read };
  Fault fault = Fault::none;
  int error_number = 0;  // for cannot_open and cannot_read
  std::string text;
  struct stat status {};
};

// `name` in the folder `folder` (AT_FDCWD for a path); a symbolic link is
// followed only when `follow`. `listed_regular`: the folder's listing has
// just found it a regular file, so its type is not looked at again before
// it is opened (only after, as always).
WholeFile read_whole_file(int folder, const std::string& name, std::size_t most, bool follow = true,
                          bool listed_regular = false);
