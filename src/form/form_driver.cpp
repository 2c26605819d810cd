#include "form/form_driver.hpp"

#include "console/console_plain_text.hpp"
#include "console/form_layout.hpp"
#include "file/application_file.hpp"
#include "form/ask_questions.hpp"
#include "form/closing_screen.hpp"
#include "form/end_of_run.hpp"
#include "form/form_steps.hpp"
#include "form/plain_form.hpp"
#include "form/title_banner.hpp"

RunReport run_form(FormIo& io, TextConsole& console, PlainScreen* plain) {
  AnswerSet answers;
  ApplicationFile file(io.medium, io.handle_names);
  FormSteps steps(console, io.loop, file, io.before_check);
  // A client that stops the program's echo, or its suppressed go-aheads,
  // sends whole lines from then on: the form goes on in plain text.
  bool suppressed_at_start = io.device.go_aheads_suppressed();
  auto keys_one_by_one = [&] {
    return io.device.program_echoes() && (!suppressed_at_start || io.device.go_aheads_suppressed());
  };
  bool turned_plain = false;
  RunOutcome outcome = outcome_of([&] {
    steps.clear_viewport();
    draw_title_banner(steps, io.board);
    steps.set_viewport(form_layout::band_top, form_layout::band_bottom);
    std::size_t asked =
        run_questionnaire(io, steps, answers, [&] { return !plain || keys_one_by_one(); });
    if (plain && !keys_one_by_one()) {
      turned_plain = true;
      io.display.leave();
      if (io.turned_plain) io.turned_plain();
      io.loop.show_on(*plain);
      finish_plain_form(io, steps, *plain, answers, asked);
      return;
    }
    show_closing_screen(steps, file.shown_name(), io.board);
    steps.check_break(Step::end_run);
  });
  if (turned_plain) return end_the_run(io, *plain, outcome, file);
  // Nothing from here on clears the screen, changes a colour or moves the band.
  // In a window of 24 rows the band's last row is the window's: what is
  // reported below it scrolls the screen up instead of leaving the window.
  if (io.loop.caller().window.rows == form_layout::least_window.rows)
    console.set_plain_last_row(form_layout::band_bottom);
  ConsolePlainText text(console);
  return end_the_run(io, text, outcome, file);
}
