// Arbitrary text as a board file: a reading is a board or a problem, never
// both and never neither; a problem names a line and a column; a board
// holds every rule of a board (what the form draws fits where it goes, and
// its questions read back from the file they write).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/built_in_board.hpp"
#include "file/application_format.hpp"
#include "run/answer_text.hpp"

namespace {

// What the form and the file take of a questionnaire holds.
void check_questions(const Board& board) {
  const Questionnaire& questions = board.questions;
  if (questions.groups.empty() || questions.groups.size() > 40) std::abort();
  if (questions.answer_count() > 100 || questions.groups[0].file_labels.size() != 1) std::abort();
  for (const Question& group : questions.groups) {
    if (group.file_labels.empty() || group.file_labels.size() > 9) std::abort();
    if (group.prompts.size() != group.file_labels.size()) std::abort();
    for (const auto& prompt : group.prompts) {
      if (prompt.size() > 20) std::abort();
    }
    PaintedText shown = painted_label(group, board.short_name);
    std::string text = plain_words(shown);
    if (text.empty() || text.size() > 79) std::abort();
    for (const ColorRun& run : shown) {
      if (run.color < 0 || run.color > 15 || run.text.empty()) std::abort();
    }
    if (!group.foreground.empty() && group.foreground.size() != masked_characters(group.label)) std::abort();
  }
  std::vector<std::string> labels = questions.file_labels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].empty() || labels[i].size() > 40 || application_format::label_key(labels[i]).empty()) std::abort();
    for (char c : labels[i]) {
      if (answer_text::breaks_the_line(static_cast<std::uint8_t>(c))) std::abort();
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (labels[i].starts_with(labels[j]) || labels[j].starts_with(labels[i])) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  BoardFileReading reading = read_board_text(text);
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
  for (const auto& row : board.banner) {
    std::size_t columns = 0;
    for (const auto& run : row.runs) {
      if (run.text.empty() || run.color < 0 || run.color > 15) std::abort();
      if (run.background && (*run.background < 0 || *run.background > 7)) std::abort();
      columns += run.text.size();
    }
    if (columns > 80) std::abort();
  }
  check_questions(board);
  return 0;
}
