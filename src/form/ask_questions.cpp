#include "form/ask_questions.hpp"

void take_answers(StepRunner& steps, AnswerSet& answers, const Question& question,
                  const std::function<std::string(std::string_view prompt)>& read_answer) {
  for (std::size_t i = 0; i < question.prompts.size(); ++i) {
    answers.answers.push_back(read_answer(question.prompts[i]));
    if (answers.answers.size() == 1) steps.open_application_file(answers);
    steps.write_answer_line(question.file_labels[i], answers.answers.back());
  }
}

void run_questionnaire(FormSteps& steps, AnswerSet& answers, const Board& board) {
  for (const Question& question : board.questions.groups) {
    if (question.blank_before) steps.print_line("");
    steps.print_painted(painted_label(question, board.short_name), question.ends_line);
    steps.set_color(7);
    take_answers(steps, answers, question,
                 [&](std::string_view prompt) { return steps.read_line(prompt); });
  }
}
