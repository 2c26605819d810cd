#include "form/closing_message.hpp"

#include <string>

#include "board/closing_text.hpp"

std::vector<PaintedText> closing_message(std::string_view file_name, const Board& board) {
  using namespace closing_text;
  return {
      {{15, std::string(made_file)}, {10, std::string(file_name)}, {15, std::string(upload_it)}},
      {{11, board.name + " " + board.dial_number + std::string(private_file)}},
      {{3, std::string(call_back)}},
      {{9, std::string(accepted)}},
  };
}
