// The names of a board's question keys: which are keys of a question and
// which are unknown keys, whatever is wrong with them.
#include "board/question_key.hpp"

#include <gtest/gtest.h>

namespace {

using Part = QuestionKey::Part;

TEST(QuestionKey, EachPartOfAGroupAndOfItsAnswersIsNamed) {
  // The last number is the answer's and stays 0 for the parts that belong to the whole group. 999
  // is read here although a board asks at most 40 groups: a number that is merely too high remains
  // a question key, so the board's reader can name the limit it breaks.
  const std::pair<const char*, QuestionKey> keys[] = {
      {"question.1.label", {1, Part::label, 0}},
      {"question.7.foreground", {7, Part::foreground, 0}},
      {"question.12.ends_line", {12, Part::ends_line, 0}},
      {"question.40.blank_before", {40, Part::blank_before, 0}},
      {"question.3.prompt.2", {3, Part::prompt, 2}},
      {"question.3.answer.9", {3, Part::answer, 9}},
      {"question.999.answer.999", {999, Part::answer, 999}},
      {"question.10.answer.10", {10, Part::answer, 10}},
  };
  for (const auto& [name, key] : keys) {
    auto parsed = QuestionKey::parse(name);
    // The key is dereferenced on the next line, so a name that does not parse has to stop the
    // test.
    ASSERT_TRUE(parsed) << name;
    EXPECT_EQ(*parsed, key) << name;
  }
  // The way back from key to text: the group alone, a part of it, or a numbered answer's part.
  EXPECT_EQ(question_key_name(3), "question.3");
  EXPECT_EQ(question_key_name(3, Part::blank_before), "question.3.blank_before");
  EXPECT_EQ(question_key_name(3, Part::prompt, 2), "question.3.prompt.2");
}

TEST(QuestionKey, WhatIsNoQuestionKeyIsAnUnknownKey) {
  // Numbers run from 1 to 999 without a leading zero, capitals matter, and nothing may follow a
  // complete key. The prompt and answer parts need their number, while label must not have one.
  for (const char* name : {"question.x.label", "question..label", "question.label", "question.1", "question.1.",
                           "question.1label", "question.1.labels", "question.1.label.1", "question.0.label",
                           "question.01.label", "question.1000.label", "question.1.answer", "question.1.answer.",
                           "question.1.answer.0", "question.1.answer.01", "question.1.answer.1x",
                           "question.1.answer.1000", "question.1.answer1", "question.1.answers.1",
                           "question.1.prompt", "questions.1.label", "Question.1.label", "question", "",
                           "question.-1.label", "question.1.colour"}) {
    EXPECT_FALSE(QuestionKey::parse(name)) << name;
  }
}

}  // namespace
