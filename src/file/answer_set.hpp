#pragma once
#include <array>
#include <cstddef>
#include <string>

// The eighteen answers, in the order they are asked.
enum class AnswerSlot {
  handle,
  groups,
  console_copier,
  experience,
  real_name,
  phone_number,
  reference_1,
  reference_2,
  reference_3,
  newest_warez_1,
  newest_warez_2,
  newest_warez_3,
  contribution_1,
  contribution_2,
  contribution_3,
  comment_1,
  comment_2,
  comment_3,
};

inline constexpr std::size_t answer_count = 18;

// One run's answers: each slot holds exactly what the line input returned
// (0 to 255 CP437 bytes), and `file_stem` the first eight bytes of the handle,
// set when the application file is opened.
struct AnswerSet {
  std::array<std::string, answer_count> slots;
  std::string file_stem;

  std::string& operator[](AnswerSlot slot) { return slots[static_cast<std::size_t>(slot)]; }
  const std::string& operator[](AnswerSlot slot) const {
    return slots[static_cast<std::size_t>(slot)];
  }
};
