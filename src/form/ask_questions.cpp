#include "form/ask_questions.hpp"

void take_answers(StepRunner& steps, AnswerSet& answers, const QuestionGroup& group,
                  const std::function<std::string(std::string_view prompt)>& read_answer) {
  for (std::size_t i = 0; i < group.prompts.size(); ++i) {
    answers.answers.push_back(read_answer(group.prompts[i]));
    if (answers.answers.size() == 1) steps.open_application_file(answers);
    steps.write_answer_line(group.file_labels[i], answers.answers.back());
  }
}

void run_questionnaire(FormSteps& steps, AnswerSet& answers,
                       const std::vector<QuestionGroup>& table) {
  for (const QuestionGroup& group : table) {
    if (group.blank_line) steps.print_line("");
    steps.print_painted(group.label, group.label_ends_line);
    steps.set_color(7);
    take_answers(steps, answers, group,
                 [&](std::string_view prompt) { return steps.read_line(prompt); });
  }
}
