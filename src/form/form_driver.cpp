#include "form/form_driver.hpp"

#include <new>
#include <optional>

#include "file/application_file.hpp"
#include "form/closing_screen.hpp"
#include "file/file_name_check.hpp"
#include "form/form_steps.hpp"
#include "form/questionnaire.hpp"
#include "form/run_ending.hpp"
#include "form/title_banner.hpp"
#include "console/run_error.hpp"
#include "console/run_interrupted.hpp"

namespace {

// How long the final prompt stands before the keys typed ahead are dropped.
constexpr std::chrono::milliseconds final_prompt_moment{300};

std::string failure_text(const RunError& error) {
  return error.where().empty() ? error.message() : error.message() + " in " + error.where();
}

void report_failure(TextConsole& console, const RunError& error) {
  console.print_plain("\r\n" + failure_text(error) + "\r\n");
}

}  // namespace

RunReport::Ending ending_for(KeyboardInput::Cause cause) {
  switch (cause) {
    case KeyboardInput::Cause::break_key:
      return RunReport::Ending::break_key;
    case KeyboardInput::Cause::hang_up:
      return RunReport::Ending::hang_up;
    case KeyboardInput::Cause::time_limit:
      return RunReport::Ending::time_limit;
    case KeyboardInput::Cause::idle_limit:
      return RunReport::Ending::idle_limit;
  }
  return RunReport::Ending::break_key;
}

namespace {

// The common end of every run. Nothing here clears the screen, changes a
// colour or moves the band; the texts are plain output at the cursor.
int end_run(FormIo& io, const AnswerSet& answers, ApplicationFile& file, RunEnding ending,
            std::optional<RunError> error) {
  if (ending == RunEnding::interrupted) {
    io.keyboard.discard_queued();
    io.console.print_plain("*Break*");
  } else if (ending == RunEnding::failed) {
    report_failure(io.console, *error);
  }
  try {
    file.close();
  } catch (RunError& close_error) {
    if (close_error.where().empty()) close_error.set_where("close_application_file");
    report_failure(io.console, close_error);
    if (ending != RunEnding::failed) error = close_error;  // the first failure is the one reported
    ending = RunEnding::failed;
  }
  if (io.report) {
    RunReport& report = *io.report;
    report.ending = ending == RunEnding::normal   ? RunReport::Ending::normal
                    : ending == RunEnding::failed ? RunReport::Ending::failed
                                                  : ending_for(io.keyboard.cause());
    report.failure = ending == RunEnding::failed ? failure_text(*error) : "";
    report.file_name = answers.file_stem.empty() ? "" : display_file_name(answers.file_stem);
    report.answers_on_disk = file.lines_on_medium();
  }
  if (ending != RunEnding::normal && io.device.is_console() && !io.keyboard.connection_lost()) {
    io.console.print_plain("\r\nHit any key to return to system");
    io.console.show_cursor(CursorShape::underline);  // a prompt shows where the key goes
    io.keyboard.wait_any_press(final_prompt_moment);
    io.console.print_plain("\r\n");
  }
  io.display.flush();
  return 0;
}

}  // namespace

int run_form(FormIo& io) {
  AnswerSet answers;
  ApplicationFile file(io.medium);
  FormSteps steps(io.console, io.keyboard, file, io.before_check);
  RunEnding ending = RunEnding::normal;
  std::optional<RunError> error;
  try {
    steps.clear_viewport();
    draw_title_banner(steps);
    steps.set_viewport(14, 24);
    run_questionnaire(steps, answers);
    show_closing_screen(steps, answers.file_stem);
    steps.check_break();
  } catch (const RunInterrupted&) {
    ending = RunEnding::interrupted;
  } catch (const RunError& raised) {
    ending = RunEnding::failed;
    error = raised;
  } catch (const std::bad_alloc&) {
    // Ends like any failure, so that the lines already given reach the disk.
    ending = RunEnding::failed;
    error = RunError("Out of memory");
  }
  return end_run(io, answers, file, ending, error);
}
