#include "form/board.hpp"

#include <optional>

namespace {

// Set once, at the start; the form only reads it.
std::optional<Board>& chosen_board() {
  static std::optional<Board> board;
  return board;
}

}  // namespace

const Board& current_board() {
  const auto& chosen = chosen_board();
  return chosen ? *chosen : built_in_board();
}

void use_board(Board board) { chosen_board() = std::move(board); }
