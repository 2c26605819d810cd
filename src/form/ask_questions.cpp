#include "form/ask_questions.hpp"

void take_answers(StepRunner& steps, AnswerSet& answers, const Question& question,
                  const std::function<std::string(std::string_view prompt)>& read_answer,
                  const std::function<void()>& ask_handle_again) {
  for (std::size_t i = 0; i < question.prompts.size(); ++i) {
    std::string answer = read_answer(question.prompts[i]);
    while (answers.answers.empty() && answer.empty() && ask_handle_again) {
      ask_handle_again();
      answer = read_answer(question.prompts[i]);
    }
    answers.answers.push_back(std::move(answer));
    if (answers.answers.size() == 1) steps.open_application_file(answers);
    steps.write_answer_line(question.file_labels[i], answers.answers.back());
  }
}

std::function<void()> handle_asked_again(const FormIo& io, std::function<void()> ask_again) {
  if (io.handle_names != ApplicationFile::HandleNames::made_safe) return {};
  return ask_again;
}

std::size_t run_questionnaire(const FormIo& io, FormSteps& steps, AnswerSet& answers,
                              const std::function<bool()>& go_on) {
  const Board& board = io.board;
  const auto& groups = board.questions.groups;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    if (!go_on()) return group;
    const Question& question = groups[group];
    PaintedText label = painted_label(question, board.short_name);
    if (question.blank_before) steps.print_line("");
    steps.print_painted(label, question.ends_line);
    steps.set_color(7);
    take_answers(
        steps, answers, question, [&](std::string_view prompt) { return steps.read_line(prompt); },
        handle_asked_again(io, [&] {
          steps.print_line(board.say(Words::handle_needed));
          steps.print_painted(label, question.ends_line);
          steps.set_color(7);
        }));
  }
  return groups.size();
}
