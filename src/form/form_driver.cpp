#include "form/form_driver.hpp"

#include "console/console_plain_text.hpp"
#include "console/form_layout.hpp"
#include "file/application_file.hpp"
#include "form/closing_screen.hpp"
#include "form/end_of_run.hpp"
#include "form/form_steps.hpp"
#include "form/ask_questions.hpp"
#include "form/title_banner.hpp"

RunReport run_form(FormIo& io, TextConsole& console) {
  AnswerSet answers;
  ApplicationFile file(io.medium);
  FormSteps steps(console, io.loop, file, io.before_check);
  RunOutcome outcome = outcome_of([&] {
    steps.clear_viewport();
    draw_title_banner(steps, io.board);
    steps.set_viewport(form_layout::band_top, form_layout::band_bottom);
    run_questionnaire(steps, answers, io.board);
    show_closing_screen(steps, file.shown_name(), io.board);
    steps.check_break(Step::end_run);
  });
  // Nothing from here on clears the screen, changes a colour or moves the band.
  // In a window of 24 rows the band's last row is the window's: what is
  // reported below it scrolls the screen up instead of leaving the window.
  if (io.loop.caller().window.rows == form_layout::least_window.rows)
    console.set_plain_last_row(form_layout::band_bottom);
  ConsolePlainText text(console);
  return end_the_run(io, text, outcome, file);
}
