#include "review/application_record.hpp"

#include "file/application_file.hpp"

namespace {

std::optional<AnswerSlot> slot_of(std::string_view line) {
  for (std::size_t i = 0; i < answer_count; ++i) {
    auto slot = static_cast<AnswerSlot>(i);
    if (line.substr(0, ApplicationFile::label(slot).size()) == ApplicationFile::label(slot))
      return slot;
  }
  return std::nullopt;
}

}  // namespace

int ApplicationRecord::answers_present() const {
  int count = 0;
  for (const auto& answer : answers) count += answer.has_value();
  return count;
}

std::string label_key(AnswerSlot slot) {
  std::string_view label = ApplicationFile::label(slot);
  return std::string(label.substr(0, label.size() - 2));  // without ": "
}

ApplicationReading read_application(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return {std::nullopt, "a binary file"};
  if (text.empty()) return {std::nullopt, "an empty file"};
  ApplicationRecord record;
  bool every_line_ended = true;
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The form ends every line with CR LF; anything less is a file cut short or changed.
    bool ended = end != std::string_view::npos && !line.empty() && line.back() == '\r';
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto slot = slot_of(line);
    if (!slot)
      return {std::nullopt, "line " + std::to_string(number) + " has no label of the form"};
    auto& answer = record.answers[static_cast<std::size_t>(*slot)];
    if (answer) return {std::nullopt, "line " + std::to_string(number) + " repeats a label"};
    answer = std::string(line.substr(ApplicationFile::label(*slot).size()));
    every_line_ended = every_line_ended && ended;
  }
  record.complete = every_line_ended && record.answers_present() == static_cast<int>(answer_count);
  return {record, {}};
}
