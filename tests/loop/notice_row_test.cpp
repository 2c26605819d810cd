// What the notice row says as warnings, Are You There and keys come.
#include "loop/notice_row.hpp"

#include <gtest/gtest.h>

namespace {

using std::chrono::minutes;
const NoticeRow::Clock::time_point now{};
const std::string here = "Yes, the form is here: go on where you were.";
const std::string idle_words = "Without a key, the form ends in 1 minute; your answers so far are kept.";
const std::string time_words = "Your time ends in 1 minute; your answers so far are kept.";

TEST(NoticeRow, AreYouThereIsAnsweredOnceUntilTheNextKeyWhichClearsIt) {
  NoticeRow row;
  EXPECT_EQ(row.key_pressed(), std::nullopt) << "nothing shows: nothing to clear";
  EXPECT_EQ(row.asked_if_there(), here);
  EXPECT_EQ(row.asked_if_there(), std::nullopt) << "asked again: said once";
  EXPECT_EQ(row.key_pressed(), "");
  EXPECT_EQ(row.asked_if_there(), here) << "after a key, answered again";
}

// The idle limit's warning holds until the next key; the time limit's
// stays. A warning that shows is the answer to Are You There, said again
// once a new warning came.
TEST(NoticeRow, AWarningStandsAsLongAsItHoldsAndAnswersAreYouThere) {
  NoticeRow idle;
  EXPECT_EQ(idle.warn({RunEnding::idle_limit, now + minutes(1)}, now), idle_words);
  EXPECT_EQ(idle.asked_if_there(), idle_words);
  EXPECT_EQ(idle.key_pressed(), "") << "a key: the idle limit is far again";
  EXPECT_EQ(idle.asked_if_there(), here);

  NoticeRow time;
  EXPECT_EQ(time.asked_if_there(), here);
  EXPECT_EQ(time.warn({RunEnding::time_limit, now + minutes(1)}, now), time_words);
  EXPECT_EQ(time.asked_if_there(), time_words) << "a new warning: said again";
  EXPECT_EQ(time.key_pressed(), std::nullopt) << "the time limit's warning holds";
  EXPECT_EQ(time.asked_if_there(), time_words);
  EXPECT_EQ(time.key_pressed(), std::nullopt);
}

}  // namespace
