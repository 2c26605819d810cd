#include "app/form_driver.hpp"

#include <new>
#include <optional>

#include "app/application_file.hpp"
#include "app/closing_screen.hpp"
#include "app/form_steps.hpp"
#include "app/questionnaire.hpp"
#include "app/run_ending.hpp"
#include "app/title_banner.hpp"
#include "console/run_error.hpp"
#include "console/run_interrupted.hpp"

namespace {

// How long the final prompt stands before the keys typed ahead are dropped.
constexpr std::chrono::milliseconds final_prompt_moment{300};

void report_failure(TextConsole& console, const RunError& error) {
  std::string where = error.where().empty() ? "" : " in " + error.where();
  console.print_plain("\r\n" + error.message() + where + "\r\n");
}

// The common end of every run. Nothing here clears the screen, changes a
// colour or moves the band; the texts are plain output at the cursor.
int end_run(FormIo& io, ApplicationFile& file, RunEnding ending,
            const std::optional<RunError>& error) {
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
    ending = RunEnding::failed;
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
  return end_run(io, file, ending, error);
}
