#include "form/plain_form.hpp"

#include "file/application_file.hpp"
#include "file/file_name_check.hpp"
#include "form/ask_questions.hpp"
#include "form/closing_message.hpp"
#include "form/end_of_run.hpp"
#include "form/step_runner.hpp"
#include "keyboard/plain_line_input.hpp"

namespace {

void sign_off(StepRunner& steps, PlainScreen& screen, RunLoop& loop, const ApplicationFile& file,
              const Board& board) {
  screen.write("\r\n");
  for (const PaintedText& line : closing_message(file.shown_name(), board))
    screen.write(plain_words(line) + "\r\n");
  screen.write("\r\n" + board.sign_off_name_line + "\r\n");
  // A client that sends whole lines sends nothing before Enter.
  screen.write(board.say(screen.echoing() ? Words::press_any_key : Words::press_enter) + "\r\n");
  // Any key ends it (the wait tells the client it is its turn); the end of
  // the input ends it as a hang-up, as it ends the painted sign-off.
  steps.run(Step::wait_key, [&] { loop.wait_key(); });
}

void ask_plain_questions(const FormIo& io, StepRunner& steps, PlainScreen& screen,
                         AnswerSet& answers, std::size_t first_group) {
  const Board& board = io.board;
  PlainLineWords words{board.say(Words::key_refused), board.say(Words::too_long)};
  const auto& groups = board.questions.groups;
  for (std::size_t group = first_group; group < groups.size(); ++group) {
    const Question& question = groups[group];
    if (!asked(question, answers)) continue;
    std::string label = plain_words(painted_label(question, board.short_name));
    // A label the answer follows on its line is a prompt, with a blank after it.
    auto ask = [&](bool blank_before) {
      screen.write((blank_before ? "\r\n" : "") + label + (question.ends_line ? "\r\n" : " "));
    };
    ask(question.blank_before);
    take_answers(
        board, steps, answers, question,
        [&](std::string_view prompt, const AnswerCheck& check) {
          return steps.run(Step::read_line,
                           [&] { return read_plain_line(screen, io.loop, prompt, words, check); });
        },
        handle_asked_again(io, [&] {
          screen.write(board.say(Words::handle_needed) + "\r\n");
          ask(false);
        }));
  }
}

}  // namespace

std::string plain_title(const Board& board) { return "Application to join " + board.short_name; }

void finish_plain_form(const FormIo& io, StepRunner& steps, PlainScreen& screen, AnswerSet& answers,
                       std::size_t first_group) {
  ask_plain_questions(io, steps, screen, answers, first_group);
  sign_off(steps, screen, io.loop, steps.file(), io.board);
  steps.check_break(Step::end_run);
}

RunReport run_plain_form(FormIo& io, PlainScreen& screen) {
  AnswerSet answers;
  ApplicationFile file(io.medium, io.handle_names);
  StepRunner steps(io.loop, file, io.before_check);
  RunOutcome outcome = outcome_of([&] {
    screen.write(plain_title(io.board) + "\r\n" + io.board.say(io.plain_intro) + "\r\n\r\n");
    finish_plain_form(io, steps, screen, answers, 0);
  });
  return end_the_run(io, screen, outcome, file);
}
