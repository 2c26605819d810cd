/*
 * Paints each group's label, then reads its prompts in order, storing each answer and writing it
 * out before the next prompt.
 */
#include "form/questionnaire.hpp"

void run_questionnaire(FormSteps& steps, AnswerSet& answers,
                       const std::vector<QuestionGroup>& table) {
  for (const QuestionGroup& group : table) {
    if (group.blank_line) steps.print_line("");
    for (std::size_t i = 0; i < group.label.size(); ++i) {
      const ColorRun& run = group.label[i];
      steps.set_color(run.color);
      if (group.label_ends_line && i + 1 == group.label.size()) {
        steps.print_line(run.text);
      } else {
        steps.print_text(run.text);
      }
    }
    // Without this the label's last colour would carry over to the answers.
    steps.set_color(7);
    for (std::size_t i = 0; i < group.prompts.size(); ++i) {
      AnswerSlot slot = group.slots[i];
      answers[slot] = steps.read_line(group.prompts[i]);
      // The handle is already stored when the file is opened from the answers, and its own line
      // follows.
      if (slot == AnswerSlot::handle) steps.open_application_file(answers);
      steps.write_answer_line(slot, answers[slot]);
    }
  }
}
