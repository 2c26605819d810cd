#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "file/answer_set.hpp"

// What an application file holds, read back: each labelled line's answer
// (CP437, as the caller typed it), or nothing for a line the file lacks.
// A run that a hang-up or a crash cut short leaves the first lines only, and
// perhaps half a line: the file is then incomplete, with the answers it has;
// a file with nothing in it yet is one whose run is under way (its lines
// wait in the run's buffer) or ended before anything was written.
// The form writes its lines in order, each ended by CR LF, and an answer
// holds no CR, LF or 1Ah; an older file whose answer held them reads as the
// form wrote it (a line that is not the next label is the answer before it,
// continued) and that answer is suspect: a line of it may pass for another.
struct ApplicationRecord {
  std::array<std::optional<std::string>, answer_count> answers;
  std::array<bool, answer_count> suspect{};
  bool complete = false;  // every line, each ended by CR LF

  int answers_present() const;
  bool any_suspect() const;
  bool nothing_written() const { return answers_present() == 0; }
  const std::optional<std::string>& operator[](AnswerSlot slot) const {
    return answers[static_cast<std::size_t>(slot)];
  }
};

struct ApplicationReading {
  std::optional<ApplicationRecord> record;
  std::string problem;  // why the text is not an application
};

// Reads the text of a file; one that holds a NUL byte, or whose first line
// is not the handle's, is not an application.
ApplicationReading read_application(std::string_view text);

// A label as a key: "Handle", "Phone Number", "#1 Thing to contribute".
std::string label_key(AnswerSlot slot);
