/*
 * Turns a path into a checked board, or into a problem that starts with that path. The file's
 * kind, its size and NUL bytes are checked before the text goes to the parser.
 */
#include "program/board_file_reading.hpp"

#include <fcntl.h>

#include <cstring>

#include "board/built_in_board.hpp"
#include "file/whole_file.hpp"

namespace {

// Far more than twelve rows of art and five texts take.
constexpr std::size_t largest_board_file = std::size_t{256} * 1024;

}  // namespace

BoardFileReading read_board_file(const std::string& path) {
  // The causes named here begin with a blank; the parser's problem is added as it stands, so that
  // its line and column can follow the colon directly.
  auto problem = [&](const std::string& what) {
    return BoardFileReading{std::nullopt, path + ":" + what};
  };
  WholeFile file = read_whole_file(AT_FDCWD, path, largest_board_file);
  switch (file.fault) {
    case WholeFile::Fault::none:
      break;
    case WholeFile::Fault::cannot_open:
    case WholeFile::Fault::cannot_read:
      return problem(std::string(" ") + std::strerror(file.error_number));
    case WholeFile::Fault::directory:
    case WholeFile::Fault::not_regular:
      return problem(" not a regular file");
    case WholeFile::Fault::too_large:
      return problem(" larger than 256 KiB: not a board file");
  }
  const std::string& text = file.text;
  if (auto nul = text.find('\0'); nul != std::string::npos)
    return problem(" holds a NUL byte: not a board file");
  auto reading = read_board_text(text);
  if (!reading.board) return problem(reading.problem);
  return reading;
}
