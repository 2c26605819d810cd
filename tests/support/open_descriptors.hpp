#pragma once
#include <dirent.h>

// How many descriptors this process holds open now: to show that what a
// piece of code opened it also closed.
inline int open_descriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* each = readdir(dir)) count += each->d_name[0] != '.';
  closedir(dir);
  return count;
}
