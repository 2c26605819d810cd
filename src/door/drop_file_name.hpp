#pragma once
#include <optional>
#include <string_view>

#include "door/drop_file.hpp"

// A drop file's format, known from its name in any letter case:
// door32.sys, door.sys, dorinfo.def, dorinfoN.def (N a digit), dorinfo.N
// (N a number, for boards of more than nine nodes) or chain.txt. Only the
// last part of a path counts.
struct DropFileName {
  DropFile::Format format;
  int node = 1;  // what a DORINFO name says; 1 for DORINFO.DEF
};

std::optional<DropFileName> drop_file_name(std::string_view path);

// The one line that says which names are taken.
inline constexpr const char* accepted_drop_file_names =
    "a drop file is named door32.sys, door.sys, dorinfoN.def (or dorinfo.N) or chain.txt";
