#pragma once
#include <string>
#include <vector>

#include "board/board_file_reader.hpp"

// The closing a board says once the application is written, line by line
// (closing.N.text, N from 1 to 8 without gaps, each in its colour,
// closing.N.color, a hex digit, by default F), with {file}, {name},
// {dial_number} and {short_name} in it ({file} painted light green); and
// the final prompt of a run that ends early (closing.final_prompt). Each
// line is at most 80 columns wide once filled in, the file's name counted
// at its longest. Texts are CP437.
struct ClosingLine {
  std::string text;  // with its marks
  int color = 15;
  bool operator==(const ClosingLine&) const = default;
};
struct Closing {
  std::vector<ClosingLine> lines;
  std::string final_prompt;
  bool operator==(const Closing&) const = default;
};

// The marks a closing line may hold.
inline constexpr const char* closing_marks[] = {"{file}", "{name}", "{dial_number}",
                                                "{short_name}"};
// How wide the file's name is at most on the closing screen: eight
// characters, ~99 for one beside another's, and .APP.
inline constexpr std::size_t widest_file_name = 15;

// Whether `key` is one of the closing's keys.
bool closing_key(const std::string& key);

// The closing of a board file, its lines measured with the board's own
// name, number and short name in (CP437): its lines and its final prompt,
// each empty where the file has none of its keys (the default board's
// stands then; with `needed`, there is no default, and the file must have
// them); a fault told to the reader.
struct ClosingValues {
  const std::string& short_name;
  const std::string& name;
  const std::string& dial_number;
};
Closing read_closing(BoardFileReader& reader, const ClosingValues& board, bool needed);

// A closing line with its marks filled in (`file` the file's name as shown).
std::string filled_closing(std::string text, std::string_view file, const ClosingValues& board);
