#include "form/end_of_run.hpp"

#include "form/limit_notice.hpp"

namespace {

// How long the final prompt stands before the keys typed ahead are dropped.
constexpr std::chrono::milliseconds final_prompt_moment{300};

std::string failure_text(const RunError& error) {
  return error.where().empty() ? error.message() : error.message() + " in " + error.where();
}

void report_failure(PlainText& text, const RunError& error) {
  text.write("\r\n" + failure_text(error) + "\r\n");
}

void report_ending(RunLoop& loop, PlainText& text, const RunOutcome& outcome,
                   const std::string& file_name) {
  if (outcome.ending == RunEnding::failed) {
    report_failure(text, *outcome.error);
  } else if (auto notice = limit_notice(outcome.ending, file_name); !notice.empty()) {
    // A limit is told in words, on a row of its own.
    loop.discard_queued();
    text.write((text.at_line_start() ? "" : "\r\n") + notice + "\r\n");
  } else if (outcome.ending == RunEnding::break_key) {
    // A hang-up is told to nobody: the caller is gone.
    loop.discard_queued();
    text.write("*Break*");
  }
}

void close_application_file(PlainText& text, ApplicationFile& file, RunOutcome& outcome) {
  try {
    file.close();
  } catch (RunError& close_error) {
    if (close_error.where().empty()) close_error.set_where("close_application_file");
    report_failure(text, close_error);
    // An earlier failure keeps its place in the report; this one is then only shown on screen.
    if (outcome.ending != RunEnding::failed) outcome.error = close_error;
    outcome.ending = RunEnding::failed;
  }
}

void final_prompt(RunLoop& loop, PlainText& text, const Board& board) {
  text.write("\r\n" + board.closing.final_prompt);
  text.show_cursor();
  loop.wait_any_press(final_prompt_moment);
  text.write("\r\n");
}

}  // namespace

RunReport end_the_run(const FormIo& io, PlainText& text, RunOutcome outcome,
                      ApplicationFile& file) {
  std::string file_name = file.shown_name();
  report_ending(io.loop, text, outcome, file_name);
  close_application_file(text, file, outcome);
  RunReport report{outcome.ending, outcome.error ? failure_text(*outcome.error) : file.note(),
                   file_name, file.lines_on_medium()};
  if (outcome.ending != RunEnding::normal && caller_still_there(outcome.ending) &&
      io.device.is_console() && !io.loop.caller_gone()) {
    final_prompt(io.loop, text, io.board);
  }
  if (io.hands_back_connection && !text.at_line_start()) text.write("\r\n");
  // A limit's warning no longer holds once the run is over: its row is
  // cleared before the terminal goes back to the board or the shell.
  io.display.notice({});
  io.loop.present();
  return report;
}
