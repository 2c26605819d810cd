#include "loop/terminal_questions.hpp"

#include <algorithm>

#include "console/escape_sequences.hpp"

namespace questions {
namespace {

// Farther than any window reaches, and the largest answer taken as a size.
constexpr int far_corner = 999;
// A character outside ASCII that both readings show: é in UTF-8 is C3 A9,
// which a CP437 terminal shows as two glyphs.
constexpr const char* two_byte_character = "\xc3\xa9";
constexpr int repeats = 13;

constexpr std::chrono::milliseconds least_wait{200};
constexpr std::chrono::milliseconds least_silent_wait{80};
constexpr std::chrono::milliseconds most_wait{1000};
// The terminal type comes a round trip after the client agreed to give it:
// three round trips cover every answer of the start.
constexpr int round_trips = 3;
// A client that says nothing of its terminal type delays the first
// question this long at most on a quick line.
constexpr std::chrono::milliseconds least_type_wait{200};
constexpr int type_round_trips = 2;

}  // namespace

std::string window_question() {
  return esc::cursor_position(far_corner, far_corner) + esc::report_cursor_position;
}

std::string charset_question() {
  return std::string(esc::cursor_home) + two_byte_character + esc::report_cursor_position;
}

std::string repeat_question(bool after_charset_question) {
  std::string question = esc::repeat(repeats) + esc::report_cursor_position;
  return after_charset_question ? question : esc::cursor_home + (two_byte_character + question);
}

std::optional<WindowSize> window_answer(int row, int column) {
  if (row < 2 || column < 2 || row > far_corner || column > far_corner) return std::nullopt;
  return WindowSize{column, row};
}

std::optional<bool> charset_answer(int row, int column) {
  if (row != 1 || (column != 2 && column != 3)) return std::nullopt;
  return column == 2;
}

std::optional<bool> repeat_answer(int row, int column) {
  if (row != 1 || column < 2 || column > mark_columns) return std::nullopt;
  return column == 2 + repeats;
}

std::chrono::milliseconds type_wait(std::optional<std::chrono::milliseconds> round_trip) {
  // DO TTYPE and its answer.
  auto wait =
      least_type_wait + type_round_trips * round_trip.value_or(std::chrono::milliseconds{0});
  return std::min(wait, most_wait);
}

std::chrono::milliseconds answer_wait(std::optional<std::chrono::milliseconds> round_trip,
                                      bool silent) {
  auto wait = (silent ? least_silent_wait : least_wait) +
              round_trips * round_trip.value_or(std::chrono::milliseconds{0});
  return std::min(wait, most_wait);
}

}  // namespace questions
