#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "file/answer_set.hpp"

// What an application file holds, read back: each labelled line's answer
// (CP437, as the caller typed it), or nothing for a line the file lacks.
// A run that a hang-up or a crash cut short leaves the first lines only, and
// perhaps half a line: the file is then incomplete, with the answers it has.
struct ApplicationRecord {
  std::array<std::optional<std::string>, answer_count> answers;
  bool complete = false;  // every line, each ended by CR LF

  int answers_present() const;
  const std::optional<std::string>& operator[](AnswerSlot slot) const {
    return answers[static_cast<std::size_t>(slot)];
  }
};

struct ApplicationReading {
  std::optional<ApplicationRecord> record;
  std::string problem;  // why the text is not an application
};

// Reads the text of a file; one that holds a NUL byte or a line with no
// label of the form is not an application.
ApplicationReading read_application(std::string_view text);

// A label as a key: "Handle", "Phone Number", "#1 Thing to contribute".
std::string label_key(AnswerSlot slot);
