#include "support/scripted_run.hpp"

#include "app/application_file.hpp"

std::vector<std::string> short_answers(const std::string& handle) {
  return {handle, "grp", "y", "5", "Real Name", "555-0100", "r1", "r2", "r3",
          "w1",   "w2",  "w3", "c1", "c2", "c3", "m1", "m2", "m3"};
}

std::string expected_file(const std::vector<std::string>& answers) {
  std::string content;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    content += std::string(ApplicationFile::label(static_cast<AnswerSlot>(i))) + answers[i] + "\r\n";
  }
  return content;
}
