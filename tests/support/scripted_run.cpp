#include "support/scripted_run.hpp"

// The file's labels, written out here once rather than taken from the code
// under test (made at the first call: tests' own globals may ask for them).
const std::vector<std::string>& built_in_file_labels() {
  static const std::vector<std::string> file_labels = {
      "Handle: ",       "Groups: ",         "Console Copier: ",         "Experience: ",
      "Real Name: ",    "Phone Number: ",   "Reference #1: ",           "Reference #2: ",
      "Reference #3: ", "Newest Warez 1: ", "Newest Warez 2: ",         "Newest Warez 3: ",
      "#1 Thing to contribute: ", "#2 Thing to contribute: ", "#3 Thing to contribute: ",
      "Comment #1: ",   "Comment #2: ",     "Comment #3: ",
  };
  return file_labels;
}

std::vector<std::string> short_answers(const std::string& handle) {
  return {handle, "grp", "y", "5", "Real Name", "555-0100", "r1", "r2", "r3",
          "w1",   "w2",  "w3", "c1", "c2", "c3", "m1", "m2", "m3"};
}

std::string expected_file(const std::vector<std::string>& answers) {
  std::string content;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    content += built_in_file_labels()[i] + answers[i] + "\r\n";
  }
  return content;
}

const FileLabels& built_in_answers() {
  static const FileLabels answers(built_in_file_labels().begin(), built_in_file_labels().end());
  return answers;
}
