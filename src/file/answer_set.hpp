#pragma once
#include <string>
#include <vector>

// One run's answers, in the order they are asked: each exactly what the
// line input returned (0 to 255 CP437 bytes), the first the handle; and
// `file_stem`, the first eight bytes of the handle, set when the
// application file is opened.
struct AnswerSet {
  std::vector<std::string> answers;
  // Each answer's label as the reports name it ("Real Name"), where the
  // form keeps them: what a group's ask_if looks up.
  std::vector<std::string> labels;
  std::string file_stem;

  const std::string& handle() const {
    static const std::string none;
    return answers.empty() ? none : answers.front();
  }
};
