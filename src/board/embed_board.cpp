// The build's check of the built-in board: the board file is read by the
// rules a board file is held to at the start; a fault stops the build with
// the file, the line and the column ("src/board/board.conf:8:32: banner row
// 1: a foreground is not 0-9 or A-F"). A sound file is written out as a C++
// source that holds its bytes.
//
//   embed_board BOARD_FILE OUTPUT_CPP
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board/board_file.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_board BOARD_FILE OUTPUT_CPP\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  BoardFileReading reading = parse_board_file(text.str(), nullptr);
  if (!reading.board) {
    std::fprintf(stderr, "%s:%s\n", argv[1], reading.problem.c_str());
    return 1;
  }
  std::string bytes = text.str();
  std::ofstream out(argv[2], std::ios::binary);
  out << "// Written by the build from " << argv[1] << "; edit that file, not this one.\n"
      << "#include <cstddef>\n\n"
      << "extern const unsigned char built_in_board_bytes[];\n"
      << "extern const std::size_t built_in_board_size;\n"
      << "const unsigned char built_in_board_bytes[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(static_cast<unsigned char>(bytes[i]))
        << ",";
  }
  out << "\n    0};\n"
      << "const std::size_t built_in_board_size = " << bytes.size() << ";\n";
  return out ? 0 : 1;
}
