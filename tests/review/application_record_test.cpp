#include "review/application_record.hpp"

#include <gtest/gtest.h>

#include "support/scripted_run.hpp"

namespace {

const FileLabels& labels = built_in_answers();

std::string answer_of(const ApplicationRecord& record, const std::string& label) {
  const RecordedAnswer* found = record.find(label);
  return found ? found->text : "(none)";
}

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
      {"a first line of a later label", "Groups: x\r\n", "line 1 has no label of the form", 0, false},
      {"a binary file", std::string("Handle: a\0b\r\n", 13), "a binary file", 0, false},
      {"nothing written yet", "", "", 0, false},
  };
  for (const auto& c : cases) {
    auto reading = read_application(c.text, labels);
    EXPECT_EQ(reading.problem, c.problem) << c.name;
    if (!c.problem.empty()) {
      EXPECT_FALSE(reading.record) << c.name;
      continue;
    }
    ASSERT_TRUE(reading.record) << c.name;
    EXPECT_EQ(reading.record->answers_present(), c.present) << c.name;
    EXPECT_EQ(reading.record->complete, c.complete) << c.name;
    EXPECT_EQ(reading.record->asked, 18u) << c.name;
  }
  auto reading = read_application(whole, labels);
  EXPECT_EQ(answer_of(*reading.record, "Phone Number: "), short_answers()[5]);
  EXPECT_EQ(reading.record->handle(), "abc");
}

// Older files whose answers held CR, LF or 1Ah (the form refuses them now):
// a line that is not the next label is the answer before it, continued, and
// every answer holding one of them is suspect, so that a forged line never
// passes for a real answer.
TEST(ApplicationRecord, AnAnswerThatHeldALineEndIsReadAsOneAndSuspect) {
  struct Case {
    const char* name;
    std::string text;
    std::string label;
    std::string answer;
    int present;
  } const cases[] = {
      {"a forged phone number in the groups", "Handle: g\r\nGroups: g\r\nPhone Number: 555-FORGED\r\n",
       "Groups: ", "g\r\nPhone Number: 555-FORGED", 2},
      // A forged line of the very next label passes for it; the real line
      // after it does not, and makes that answer suspect.
      {"a forged next line, then the real one", expected_file({"abc", "g\r\nConsole Copier: forged", "y"}),
       "Console Copier: ", "forged\r\nConsole Copier: y", 3},
      {"a line with no label after the handle", "Handle: abc\r\nHello there\r\n", "Handle: ",
       "abc\r\nHello there", 1},
      // What would pass for an answer of other questions but names one of
      // the board's, or one already read, continues the answer before it.
      {"another questionnaire's label naming one of ours", "Handle: abc\r\nGroups: g\r\nReal Name:  x\r\n",
       "Groups: ", "g\r\nReal Name:  x", 2},
      {"a label of other questions twice", "Handle: abc\r\nAge: 5\r\nAge: 6\r\n", "Age: ", "5\r\nAge: 6", 1},
      {"a lone LF inside an answer", "Handle: abc\r\nGroups: a\nb\r\n", "Groups: ", "a\nb", 2},
      {"the end-of-file mark", "Handle: abc\r\nGroups: a\x1a" "b\r\n", "Groups: ", "a\x1a" "b", 2},
  };
  for (const auto& c : cases) {
    auto reading = read_application(c.text, labels);
    ASSERT_TRUE(reading.record) << c.name << ": " << reading.problem;
    EXPECT_EQ(answer_of(*reading.record, c.label), c.answer) << c.name;
    EXPECT_TRUE(reading.record->find(c.label)->suspect) << c.name;
    EXPECT_EQ(reading.record->answers_present(), c.present) << c.name;
    EXPECT_NE(answer_of(*reading.record, "Phone Number: "), "555-FORGED") << c.name;
  }
  auto clean = read_application(expected_file(short_answers()), labels);
  EXPECT_FALSE(clean.record->any_suspect());
}

// A file written under other questions: each line none of the board's
// labels begins is read by its own label, up to the first ": ", and the
// file is incomplete by the board's count.
TEST(ApplicationRecord, ALineOfOtherQuestionsIsReadByItsOwnLabel) {
  const FileLabels board{"Handle: ", "Heard From: ", "Rig: "};
  std::string text = expected_file(short_answers());  // the built-in questionnaire's file
  auto reading = read_application(text, board);
  ASSERT_TRUE(reading.record) << reading.problem;
  const ApplicationRecord& record = *reading.record;
  ASSERT_EQ(record.answers.size(), 18u);
  EXPECT_EQ(record.answers_present(), 1);
  EXPECT_EQ(record.answers_not_asked(), 17);
  EXPECT_FALSE(record.complete);
  EXPECT_EQ(answer_of(record, "Phone Number: "), "555-0100");
  EXPECT_EQ(answer_of(record, "#2 Thing to contribute: "), "c2");
  EXPECT_FALSE(record.find("Groups: ")->asked);
  EXPECT_FALSE(record.any_suspect());

  // The board's own file, read by the board's labels, whole.
  auto own = read_application("Handle: zed\r\nHeard From: a friend: of mine\r\nRig: 486\r\n", board);
  ASSERT_TRUE(own.record);
  EXPECT_TRUE(own.record->complete);
  EXPECT_EQ(own.record->answers_not_asked(), 0);
  EXPECT_EQ(answer_of(*own.record, "Heard From: "), "a friend: of mine");
}

}  // namespace
