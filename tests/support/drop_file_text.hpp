#pragma once
#include <cstddef>
#include <map>
#include <string>

// Drop files for the tests, written out here: `count` lines ended by CR
// LF, each "0" but the ones `given` (by line number, from 1).
std::string drop_file_lines(std::size_t count, const std::map<std::size_t, std::string>& given);

// A DOOR.SYS of a caller on `node` with `seconds` left (line 18) and its
// graphics (line 20: "GR" for ANSI, "NG" for none).
std::string door_sys(const std::string& node, const std::string& seconds, const std::string& graphics);
