#include "review/application_record.hpp"

#include "file/application_file.hpp"
#include "run/answer_text.hpp"

int ApplicationRecord::answers_present() const {
  int count = 0;
  for (const auto& answer : answers) count += answer.has_value();
  return count;
}

bool ApplicationRecord::any_suspect() const {
  for (bool each : suspect) {
    if (each) return true;
  }
  return false;
}

std::string label_key(AnswerSlot slot) {
  std::string_view label = ApplicationFile::label(slot);
  return std::string(label.substr(0, label.size() - 2));  // without ": "
}

ApplicationReading read_application(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return {std::nullopt, "a binary file"};
  ApplicationRecord record;
  // The form's lines, as it ends them: CR LF.
  std::size_t next = 0;  // the slot whose label comes next
  std::optional<std::size_t> current;
  bool ended = true;
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find("\r\n");
    std::string_view line = text.substr(0, end);
    ended = end != std::string_view::npos;
    text.remove_prefix(ended ? end + 2 : text.size());
    std::string_view label = next < answer_count
                                 ? ApplicationFile::label(static_cast<AnswerSlot>(next))
                                 : std::string_view{};
    if (!label.empty() && line.substr(0, label.size()) == label) {
      current = next++;
      record.answers[*current] = std::string(line.substr(label.size()));
    } else if (current) {
      // Not the next label: the answer before, which held a CR LF.
      *record.answers[*current] += "\r\n" + std::string(line);
      record.suspect[*current] = true;
    } else {
      return {std::nullopt, "line " + std::to_string(number) + " has no label of the form"};
    }
  }
  for (std::size_t i = 0; i < answer_count; ++i) {
    const auto& answer = record.answers[i];
    if (answer && answer->find_first_of(answer_text::line_breaking_bytes) != std::string::npos)
      record.suspect[i] = true;
  }
  record.complete = ended && record.answers_present() == static_cast<int>(answer_count);
  return {record, {}};
}
