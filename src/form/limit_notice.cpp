#include "form/limit_notice.hpp"

// An empty result tells end_the_run's report that no limit ended the run, so it goes on to test
// for a break.
std::string limit_notice(RunEnding ending, const std::string& file_name) {
  std::string why;
  if (ending == RunEnding::time_limit) why = "Your time is up.";
  if (ending == RunEnding::idle_limit) why = "You have been idle too long.";
  if (why.empty()) return {};
  return why + (file_name.empty() ? " No answer was written."
                                  : " Your answers so far are in " + file_name + ".");
}
