/*
 * Flattens the questionnaire's groups into one list with an entry for each file label, in order,
 * each with its own copy of the group's condition.
 */
#include "sysop/asked_answers.hpp"

FileLabels asked_answers(const Questionnaire& questions) {
  FileLabels answers;
  for (const Question& group : questions.groups) {
    for (std::size_t i = 0; i < group.file_labels.size(); ++i) {
      AskedAnswer answer(group.file_labels[i]);
      // Rules match labels by index; with three labels and two rules, the third keeps
      // AskedAnswer's defaults.
      if (i < group.rules.size()) {
        answer.kind = std::string(kind_name(group.rules[i].kind));
        answer.required = group.rules[i].required;
        answer.reply_to = group.rules[i].reply_to;
        answer.kept_private = group.rules[i].kept_private;
      }
      if (group.ask_if)
        answer.asked_if =
            AskedAnswer::Condition{group.ask_if->label, group.ask_if->is, group.ask_if->value};
      answers.push_back(std::move(answer));
    }
  }
  return answers;
}
