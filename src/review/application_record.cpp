#include "review/application_record.hpp"

#include <algorithm>

#include "file/application_format.hpp"
#include "run/answer_text.hpp"

namespace {

// "Referred By: " of "Referred By: a friend": a label of another
// questionnaire, up to the first ": ".
std::optional<std::string_view> own_label(std::string_view line) {
  std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos ||
      application_format::label_key(line.substr(0, colon + 2)).empty())
    return std::nullopt;
  return line.substr(0, colon + 2);
}

class RecordReading {
 public:
  explicit RecordReading(const FileLabels& labels) : labels_(labels) {}

  // False: the line is no answer and continues none.
  bool line(std::string_view line) {
    pass_unasked();
    if (next_ < labels_.size() && line.starts_with(labels_[next_].label)) {
      RecordedAnswer& answer = add(labels_[next_].label, line, true);
      answer.kind = labels_[next_].kind;
      answer.kept_private = labels_[next_].kept_private;
      answer.reply_to = labels_[next_].reply_to;
      ++next_;
      return true;
    }
    auto label = own_label(line);
    if (!ours(line, label) && label && !known(*label)) {
      add(std::string(*label), line, false);
      return true;
    }
    if (record_.answers.empty()) return false;
    // Not the next label: the answer before, which held a CR LF.
    RecordedAnswer& before = record_.answers.back();
    before.text += std::string(application_format::line_end) + std::string(line);
    before.suspect = true;
    return true;
  }

  ApplicationRecord finish(bool ended) {
    for (RecordedAnswer& answer : record_.answers) {
      if (answer.text.find_first_of(answer_text::line_breaking_bytes) != std::string::npos)
        answer.suspect = true;
    }
    pass_unasked();
    record_.asked = labels_.size() - record_.skipped.size();
    bool answered = std::all_of(labels_.begin(), labels_.end(), [&](const AskedAnswer& each) {
      const RecordedAnswer* found = record_.find(each.label);
      return !each.required || !found || !answer_text::holds_value(found->text, "");
    });
    record_.complete =
        ended && answered && record_.answers_present() == static_cast<int>(record_.asked);
    return std::move(record_);
  }

 private:
  RecordedAnswer& add(const std::string& label, std::string_view line, bool asked) {
    record_.answers.push_back({label, std::string(line.substr(label.size())), asked, false});
    return record_.answers.back();
  }
  // The answers next whose group the form did not ask, by the answers read
  // before them: passed by, noted as not asked.
  void pass_unasked() {
    while (next_ < labels_.size() && labels_[next_].asked_if) {
      const AskedAnswer::Condition& condition = *labels_[next_].asked_if;
      std::string_view answer;
      for (const RecordedAnswer& each : record_.answers) {
        if (each.asked && application_format::label_key(each.label) == condition.label)
          answer = each.text;
      }
      if (answer_text::holds_value(answer, condition.value) == condition.is) return;
      record_.skipped.push_back(labels_[next_++].label);
    }
  }
  // A line of one of the questionnaire's labels, or whose own label names
  // the same answer as one of them: never an answer of another questionnaire.
  bool ours(std::string_view line, std::optional<std::string_view> label) const {
    return std::any_of(labels_.begin(), labels_.end(), [&](const AskedAnswer& each) {
      return line.starts_with(each.label) || (label && application_format::label_key(each.label) ==
                                                           application_format::label_key(*label));
    });
  }
  // A label already read, or one that names the same answer as it.
  bool known(std::string_view label) const {
    return std::any_of(
        record_.answers.begin(), record_.answers.end(), [&](const RecordedAnswer& a) {
          return application_format::label_key(a.label) == application_format::label_key(label);
        });
  }

  const FileLabels& labels_;
  std::size_t next_ = 0;  // the label that comes next
  ApplicationRecord record_;
};

}  // namespace

int ApplicationRecord::answers_present() const {
  return static_cast<int>(std::count_if(answers.begin(), answers.end(),
                                        [](const RecordedAnswer& a) { return a.asked; }));
}

int ApplicationRecord::answers_not_asked() const {
  return static_cast<int>(answers.size()) - answers_present();
}

bool ApplicationRecord::any_suspect() const {
  return std::any_of(answers.begin(), answers.end(),
                     [](const RecordedAnswer& a) { return a.suspect; });
}

const RecordedAnswer* ApplicationRecord::find(std::string_view label) const {
  for (const RecordedAnswer& answer : answers) {
    if (answer.label == label) return &answer;
  }
  return nullptr;
}

ApplicationReading read_application(std::string_view text, const FileLabels& labels) {
  if (text.find('\0') != std::string_view::npos) return {std::nullopt, "a binary file"};
  RecordReading reading(labels);
  // The form's lines, as it ends them: CR LF.
  bool ended = true;
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find(application_format::line_end);
    std::string_view line = text.substr(0, end);
    ended = end != std::string_view::npos;
    text.remove_prefix(ended ? end + application_format::line_end.size() : text.size());
    if (!reading.line(line))
      return {std::nullopt, "line " + std::to_string(number) + " has no label of the form"};
  }
  return {reading.finish(ended), {}};
}
