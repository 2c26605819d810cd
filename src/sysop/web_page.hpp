#pragma once
#include <string>

#include "board/board.hpp"

// The caller's web page for a board: the page's files (the page, its
// script, xterm.js) copied from `files` into `folder`, the page titled
// with the board's short name (in UTF-8, HTML-escaped). Returns an empty
// string, or what went wrong.
std::string write_web_page(const std::string& files, const std::string& folder, const Board& board);

// Where the package installs the page's files.
std::string installed_web_files();
