#pragma once
#include <string>

// How long `bbsapply --list` takes on a folder of `count` applications (the
// median of a few runs, in milliseconds), the files written beforehand as a
// whole run writes them.
double list_milliseconds(const std::string& binary, int count);
