#include "form/form_driver.hpp"

#include <new>
#include <optional>

#include "file/application_file.hpp"
#include "file/file_name_check.hpp"
#include "form/closing_screen.hpp"
#include "form/limit_notice.hpp"
#include "form/questionnaire.hpp"
#include "form/title_banner.hpp"
#include "run/run_error.hpp"

namespace {

// How long the final prompt stands before the keys typed ahead are dropped.
constexpr std::chrono::milliseconds final_prompt_moment{300};

// How the form's steps ended, and the failure when one ended them.
struct Outcome {
  RunEnding ending = RunEnding::normal;
  std::optional<RunError> error;
};

Outcome fill_in_the_form(FormSteps& steps, AnswerSet& answers, const Board& board) {
  try {
    std::vector<QuestionGroup> questions = question_table(board);
    steps.clear_viewport();
    draw_title_banner(steps, board);
    steps.set_viewport(14, 24);
    run_questionnaire(steps, answers, questions);
    show_closing_screen(steps, answers.file_stem, board);
    steps.check_break(Step::end_run);
    return {};
  } catch (const RunInterrupted& interrupted) {
    return {interrupted.ending, std::nullopt};
  } catch (const RunError& raised) {
    return {RunEnding::failed, raised};
  } catch (const std::bad_alloc&) {
    // Ends like any failure, so that the lines already given reach the disk.
    return {RunEnding::failed, RunError("Out of memory")};
  }
}

std::string failure_text(const RunError& error) {
  return error.where().empty() ? error.message() : error.message() + " in " + error.where();
}

void report_failure(TextConsole& console, const RunError& error) {
  console.print_plain("\r\n" + failure_text(error) + "\r\n");
}

// The report at the cursor: plain output, outside the colours and the band.
void report_ending(FormIo& io, const Outcome& outcome, const std::string& file_name) {
  if (outcome.ending == RunEnding::failed) {
    report_failure(io.console, *outcome.error);
  } else if (auto notice = limit_notice(outcome.ending, file_name); !notice.empty()) {
    // A limit is told in words, on a row of its own.
    io.loop.discard_queued();
    io.console.print_plain((io.console.cursor_column() > 1 ? "\r\n" : "") + notice + "\r\n");
  } else if (outcome.ending != RunEnding::normal) {
    io.loop.discard_queued();
    io.console.print_plain("*Break*");
  }
}

// Every ending closes the file, so that the lines handed to it are written.
// A failure here is reported too; the first failure is the one the run ends with.
void close_application_file(FormIo& io, ApplicationFile& file, Outcome& outcome) {
  try {
    file.close();
  } catch (RunError& close_error) {
    if (close_error.where().empty()) close_error.set_where("close_application_file");
    report_failure(io.console, close_error);
    if (outcome.ending != RunEnding::failed) outcome.error = close_error;
    outcome.ending = RunEnding::failed;
  }
}

// After a break or a failure, when someone at a console can answer it.
void final_prompt(FormIo& io) {
  io.console.print_plain("\r\nHit any key to return to system");
  io.console.show_cursor(CursorShape::underline);  // a prompt shows where the key goes
  io.loop.wait_any_press(final_prompt_moment);
  io.console.print_plain("\r\n");
}

}  // namespace

RunReport run_form(FormIo& io) {
  AnswerSet answers;
  ApplicationFile file(io.medium);
  FormSteps steps(io.console, io.loop, file, io.before_check);
  Outcome outcome = fill_in_the_form(steps, answers, io.board);
  // Nothing from here on clears the screen, changes a colour or moves the band.
  std::string file_name = answers.file_stem.empty() ? "" : display_file_name(answers.file_stem);
  // In a window of 24 rows the band's last row is the window's: what is
  // reported below it scrolls the screen up instead of leaving the window.
  if (io.loop.caller().window.rows == TextConsole::rows - 1)
    io.console.set_plain_last_row(TextConsole::rows - 1);
  report_ending(io, outcome, file_name);
  close_application_file(io, file, outcome);
  RunReport report{outcome.ending, outcome.error ? failure_text(*outcome.error) : "", file_name,
                   file.lines_on_medium()};
  if (outcome.ending != RunEnding::normal && caller_still_there(outcome.ending) &&
      io.device.is_console() && !io.loop.caller_gone()) {
    final_prompt(io);
  }
  if (io.hands_back_connection && io.console.cursor_column() != 1) io.console.print_plain("\r\n");
  io.display.flush();
  return report;
}
