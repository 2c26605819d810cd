#pragma once
#include <string>

// How long `bbsapply --list` takes on a folder of `count` applications (the
// median of a few runs, in milliseconds), and the most memory it held (its
// peak resident size, in KiB) listing them as a table and as JSON; the
// files written beforehand as a whole run writes them. Beside it, `ls -l`
// of the same folder, its real peer (the median of as many runs).
struct ListCost {
  double milliseconds = -1;
  double ls_milliseconds = -1;
  long table_kib = -1;
  long json_kib = -1;
};

ListCost measure_list(const std::string& binary, const std::string& board, int count);
