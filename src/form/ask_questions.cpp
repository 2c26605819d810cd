/*
 * Walks the board's question groups in order, skips those whose condition fails, and passes each
 * answer on as it comes. The answers and their label keys grow side by side in the AnswerSet,
 * which asked() searches to decide on later groups. The very first answer is special: it opens the
 * application file, so it must be there before any line is written.
 */
#include "form/ask_questions.hpp"

#include <algorithm>
#include <variant>

#include "file/application_format.hpp"
#include "form/answer_checks.hpp"
#include "run/answer_text.hpp"

bool asked(const Question& question, const AnswerSet& answers) {
  if (!question.ask_if) return true;
  const AskIf& ask_if = *question.ask_if;
  auto at = std::find(answers.labels.begin(), answers.labels.end(), ask_if.label);
  // An answer of a group not asked holds nothing.
  std::string_view answer;
  // The two lists run in parallel, so a label's position is its answer's. With no such label the
  // answer stays empty, and a condition with `is` false can then still hold.
  if (at != answers.labels.end())
    answer = answers.answers[static_cast<std::size_t>(at - answers.labels.begin())];
  return answer_text::holds_value(answer, ask_if.value) == ask_if.is;
}

void take_answers(const Board& board, StepRunner& steps, AnswerSet& answers,
                  const Question& question,
                  const std::function<std::string(std::string_view prompt,
                                                  const AnswerCheck& check)>& read_answer,
                  const std::function<void()>& ask_handle_again) {
  for (std::size_t i = 0; i < question.prompts.size(); ++i) {
    // There may be fewer rules than prompts; a prompt without one takes free text. Each prompt
    // does need its file label.
    const AnswerRule rule = i < question.rules.size() ? question.rules[i] : AnswerRule{};
    AnswerCheck check = answer_check(board, rule);
    std::string answer = read_answer(question.prompts[i], check);
    // Only the run's first answer can loop here, as the set is no longer empty afterwards; a later
    // answer may be blank. An empty function counts as false, so without one the empty handle goes
    // on.
    while (answers.answers.empty() && answer.empty() && ask_handle_again) {
      ask_handle_again();
      answer = read_answer(question.prompts[i], check);
    }
    // The file takes it as its kind writes it: a choice as the board spells it.
    if (auto taken = check_answer(rule, answer); std::holds_alternative<std::string>(taken))
      answer = std::get<std::string>(std::move(taken));
    // Answer and key are added together before the file is opened, because the open is given the
    // set with the handle in it.
    answers.answers.push_back(std::move(answer));
    answers.labels.emplace_back(application_format::label_key(question.file_labels[i]));
    if (answers.answers.size() == 1) steps.open_application_file(answers);
    steps.write_answer_line(question.file_labels[i], answers.answers.back());
  }
}

std::function<void()> handle_asked_again(const FormIo& io, std::function<void()> ask_again) {
  // An empty function tells take_answers() not to ask again.
  if (io.handle_names != ApplicationFile::HandleNames::made_safe) return {};
  return ask_again;
}

std::size_t run_questionnaire(const FormIo& io, FormSteps& steps, AnswerSet& answers,
                              const std::function<bool()>& go_on) {
  const Board& board = io.board;
  const auto& groups = board.questions.groups;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    // Asked before the group's condition is looked at, so a stop at a group that would be skipped
    // still returns that group's index.
    if (!go_on()) return group;
    const Question& question = groups[group];
    if (!asked(question, answers)) continue;
    PaintedText label = painted_label(question, board.short_name);
    if (question.blank_before) steps.print_line("");
    steps.print_painted(label, question.ends_line);
    steps.set_color(7);
    take_answers(
        board, steps, answers, question,
        [&](std::string_view prompt, const AnswerCheck& check) {
          return steps.read_line(prompt, check);
        },
        handle_asked_again(io, [&] {
          // The label is painted again after the message, so the handle is read after the same
          // label as the first time.
          steps.print_line(board.say(Words::handle_needed));
          steps.print_painted(label, question.ends_line);
          steps.set_color(7);
        }));
  }
  return groups.size();
}
