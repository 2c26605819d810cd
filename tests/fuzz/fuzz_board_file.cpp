// Arbitrary text as a board file: a reading is a board or a problem, never
// both and never neither; a problem names a line and a column; a board
// holds every rule of a board (what the form draws fits where it goes).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/board_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  BoardFileReading reading = parse_board_file(text);
  if (reading.board.has_value() == !reading.problem.empty()) std::abort();
  if (!reading.board) {
    // "12:5: what": a line, a column, then the fault.
    std::size_t colon = reading.problem.find(':');
    if (colon == 0 || colon == std::string::npos || reading.problem.find(':', colon + 1) == std::string::npos) {
      std::abort();
    }
    return 0;
  }
  const Board& board = *reading.board;
  if (board.short_name.empty() || board.short_name.size() > 20) std::abort();
  if (board.name.empty() || board.dial_number.empty() || board.name.size() + 1 + board.dial_number.size() > 37) {
    std::abort();
  }
  if (board.dial_number.find(' ') != std::string::npos) std::abort();
  if (board.sign_off_bar.size() != 14 || board.sign_off_name_line.size() != 13) std::abort();
  if (board.art_text.size() != 12) std::abort();
  for (const auto& run : board.banner) {
    if (run.text.empty() || run.text.size() > 80 || run.foreground < 0 || run.foreground > 15) std::abort();
    if (run.background && (*run.background < 0 || *run.background > 7)) std::abort();
  }
  return 0;
}
