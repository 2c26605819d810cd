#include "board/built_in_board.hpp"

#include <cstdlib>

#include "board/board_file.hpp"

// Written by the build from src/board/board.conf, once the file passed the
// same reading as below (embed_board.cpp).
extern const unsigned char built_in_board_bytes[];
extern const std::size_t built_in_board_size;

std::string_view built_in_board_file() {
  return {reinterpret_cast<const char*>(built_in_board_bytes), built_in_board_size};
}

const Board& built_in_board() {
  static const Board board = [] {
    BoardFileReading reading = parse_board_file(built_in_board_file(), nullptr);
    // The build refused a file with a fault: none can be found here.
    if (!reading.board) std::abort();
    return std::move(*reading.board);
  }();
  return board;
}

BoardFileReading read_board_text(std::string_view text) {
  return parse_board_file(text, &built_in_board());
}
