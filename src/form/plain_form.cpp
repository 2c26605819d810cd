#include "form/plain_form.hpp"

#include "file/application_file.hpp"
#include "file/file_name_check.hpp"
#include "form/closing_message.hpp"
#include "form/end_of_run.hpp"
#include "form/ask_questions.hpp"
#include "form/step_runner.hpp"
#include "keyboard/plain_line_input.hpp"

namespace {

void ask_the_questions(StepRunner& steps, PlainScreen& screen, RunLoop& loop, AnswerSet& answers,
                       const Board& board) {
  for (const Question& question : board.questions.groups) {
    std::string label = plain_words(painted_label(question, board.short_name));
    // A label the answer follows on its line is a prompt, with a blank after it.
    screen.write((question.blank_before ? "\r\n" : "") + label + (question.ends_line ? "\r\n" : " "));
    take_answers(steps, answers, question, [&](std::string_view prompt) {
      return steps.run(Step::read_line, [&] { return read_plain_line(screen, loop, prompt); });
    });
  }
}

void sign_off(StepRunner& steps, PlainScreen& screen, RunLoop& loop, const ApplicationFile& file,
              const Board& board) {
  screen.write("\r\n");
  for (const PaintedText& line : closing_message(file.shown_name(), board))
    screen.write(plain_words(line) + "\r\n");
  screen.write("\r\n" + board.sign_off_name_line + "\r\n");
  screen.write(std::string(plain_last_words) + "\r\n");
  // Any key ends it (the wait tells the client it is its turn); the end of
  // the input ends it as a hang-up, as it ends the painted sign-off.
  steps.run(Step::wait_key, [&] { loop.wait_key(); });
}

}  // namespace

std::string plain_title(const Board& board) { return "Application to join " + board.short_name; }

RunReport run_plain_form(FormIo& io, PlainScreen& screen) {
  AnswerSet answers;
  ApplicationFile file(io.medium);
  StepRunner steps(io.loop, file, io.before_check);
  RunOutcome outcome = outcome_of([&] {
    screen.write(plain_title(io.board) + "\r\n\r\n");
    ask_the_questions(steps, screen, io.loop, answers, io.board);
    sign_off(steps, screen, io.loop, file, io.board);
    steps.check_break(Step::end_run);
  });
  return end_the_run(io, screen, outcome, file);
}
