#include "review/application_record.hpp"

#include <gtest/gtest.h>

#include "support/scripted_run.hpp"

namespace {

TEST(ApplicationRecord, ReadsWhatTheFormWroteWholeOrCutShort) {
  auto whole = expected_file(short_answers());
  struct Case {
    const char* name;
    std::string text;
    std::string problem;  // empty: an application
    int present;
    bool complete;
  };
  const Case cases[] = {
      {"a whole run", whole, "", 18, true},
      {"a run cut short after two answers", expected_file({"abc", "grp"}), "", 2, false},
      {"a crash in the middle of a line", whole.substr(0, whole.find("Experience") + 14), "", 4, false},
      {"the last line end missing", whole.substr(0, whole.size() - 2), "", 18, false},
      {"a line with no label of the form", expected_file({"abc"}) + "Hello there\r\n", "line 2 has no label of the form", 0, false},
      {"a label twice", expected_file({"abc"}) + "Handle: again\r\n", "line 2 repeats a label", 0, false},
      {"a binary file", std::string("Handle: a\0b\r\n", 13), "a binary file", 0, false},
      {"an empty file", "", "an empty file", 0, false},
      {"LF line ends only", "Handle: abc\nGroups: grp\n", "", 2, false},
  };
  for (const auto& c : cases) {
    auto reading = read_application(c.text);
    EXPECT_EQ(reading.problem, c.problem) << c.name;
    if (!c.problem.empty()) {
      EXPECT_FALSE(reading.record) << c.name;
      continue;
    }
    ASSERT_TRUE(reading.record) << c.name;
    EXPECT_EQ(reading.record->answers_present(), c.present) << c.name;
    EXPECT_EQ(reading.record->complete, c.complete) << c.name;
  }
  auto reading = read_application(whole);
  EXPECT_EQ((*reading.record)[AnswerSlot::phone_number], short_answers()[5]);
  EXPECT_EQ(label_key(AnswerSlot::phone_number), "Phone Number");
}

}  // namespace
