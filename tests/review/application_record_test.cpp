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
      {"a first line with no label of the form", "Dear sysop,\r\nHandle: x\r\n", "line 1 has no label of the form",
       0, false},
      {"a binary file", std::string("Handle: a\0b\r\n", 13), "a binary file", 0, false},
      {"nothing written yet", "", "", 0, false},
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

// Older files whose answers held CR, LF or 1Ah (the form refuses them now):
// a line that is not the next label is the answer before it, continued, and
// every answer holding one of them is suspect, so that a forged line never
// passes for a real answer.
TEST(ApplicationRecord, AnAnswerThatHeldALineEndIsReadAsOneAndSuspect) {
  struct Case {
    const char* name;
    std::string text;
    AnswerSlot slot;
    std::string answer;
    int present;
  } const cases[] = {
      {"a forged phone number in the groups", "Handle: g\r\nGroups: g\r\nPhone Number: 555-FORGED\r\n",
       AnswerSlot::groups, "g\r\nPhone Number: 555-FORGED", 2},
      // A forged line of the very next label passes for it; the real line
      // after it does not, and makes that answer suspect.
      {"a forged next line, then the real one", expected_file({"abc", "g\r\nConsole Copier: forged", "y"}),
       AnswerSlot::console_copier, "forged\r\nConsole Copier: y", 3},
      {"a line with no label after the handle", "Handle: abc\r\nHello there\r\n", AnswerSlot::handle,
       "abc\r\nHello there", 1},
      {"a lone LF inside an answer", "Handle: abc\r\nGroups: a\nb\r\n", AnswerSlot::groups, "a\nb", 2},
      {"the end-of-file mark", "Handle: abc\r\nGroups: a\x1a" "b\r\n", AnswerSlot::groups, "a\x1a" "b", 2},
  };
  for (const auto& c : cases) {
    auto reading = read_application(c.text);
    ASSERT_TRUE(reading.record) << c.name << ": " << reading.problem;
    EXPECT_EQ((*reading.record)[c.slot], c.answer) << c.name;
    EXPECT_TRUE(reading.record->suspect[static_cast<std::size_t>(c.slot)]) << c.name;
    EXPECT_EQ(reading.record->answers_present(), c.present) << c.name;
    EXPECT_FALSE((*reading.record)[AnswerSlot::phone_number] == std::string("555-FORGED")) << c.name;
  }
  auto clean = read_application(expected_file(short_answers()));
  EXPECT_FALSE(clean.record->any_suspect());
}

}  // namespace
