#pragma once
#include <string>

// Board files for the tests, written out here: a small sound board (the
// texts, then twelve one-glyph banner rows) on lines 1 to 30, without
// question keys.
std::string small_board(const std::string& short_name = "ZQ");

// The text with line `number` (1-based) replaced.
std::string with_line(const std::string& text, int number, const std::string& line);
