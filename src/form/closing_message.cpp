#include "form/closing_message.hpp"

#include <string>

std::vector<PaintedText> closing_message(std::string_view file_name, const Board& board) {
  return {
      {{15, "Ok, I have now made a file called "},
       {10, std::string(file_name)},
       {15, "...  You must U/L this file to"}},
      {{11, board.name + " " + board.dial_number + " AS A PRIVATE FILE TO THE SYSOP!  After you"}},
      {{3, "have uploaded the application, call back in 24 hours to see if you have been"}},
      {{9, "accepted..."}},
  };
}
