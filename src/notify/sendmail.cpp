/*
 * Runs the mail program as a child process, feeds it the message and hands back its outcome.
 */
#include "notify/sendmail.hpp"

#include "notify/child_program.hpp"

SendmailResult send_by_sendmail(const std::string& program, std::string_view message,
                                std::chrono::seconds most) {
  ChildResult result = run_child_program({program, "-t", "-oi"}, {}, message, most);
  return {result.succeeded, result.why};
}
