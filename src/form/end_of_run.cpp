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

void report_ending(const RunEnd& end, const RunOutcome& outcome, const std::string& file_name) {
  if (outcome.ending == RunEnding::failed) {
    report_failure(end.text, *outcome.error);
  } else if (auto notice = limit_notice(outcome.ending, file_name); !notice.empty()) {
    // A limit is told in words, on a row of its own.
    end.loop.discard_queued();
    end.text.write((end.text.at_line_start() ? "" : "\r\n") + notice + "\r\n");
  } else if (outcome.ending != RunEnding::normal) {
    end.loop.discard_queued();
    end.text.write("*Break*");
  }
}

void close_application_file(const RunEnd& end, ApplicationFile& file, RunOutcome& outcome) {
  try {
    file.close();
  } catch (RunError& close_error) {
    if (close_error.where().empty()) close_error.set_where("close_application_file");
    report_failure(end.text, close_error);
    if (outcome.ending != RunEnding::failed) outcome.error = close_error;
    outcome.ending = RunEnding::failed;
  }
}

void final_prompt(const RunEnd& end) {
  end.text.write("\r\nHit any key to return to system");
  end.text.show_cursor();
  end.loop.wait_any_press(final_prompt_moment);
  end.text.write("\r\n");
}

}  // namespace

RunReport end_the_run(const RunEnd& end, RunOutcome outcome, ApplicationFile& file,
                      const std::string& file_name) {
  report_ending(end, outcome, file_name);
  close_application_file(end, file, outcome);
  RunReport report{outcome.ending, outcome.error ? failure_text(*outcome.error) : "", file_name,
                   file.lines_on_medium()};
  if (outcome.ending != RunEnding::normal && caller_still_there(outcome.ending) &&
      end.device.is_console() && !end.loop.caller_gone()) {
    final_prompt(end);
  }
  if (end.hands_back_connection && !end.text.at_line_start()) end.text.write("\r\n");
  end.display.flush();
  return report;
}
