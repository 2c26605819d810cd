#include "loop/notice_row.hpp"

#include <utility>

#include "loop/limit_warning.hpp"

namespace {

// A telnet client's Are You There is answered in words, where they cover
// no answer, until the next key.
constexpr const char* here = "Yes, the form is here: go on where you were.";

}  // namespace

std::optional<std::string> NoticeRow::warn(const Deadlines::Warning& warning,
                                           Clock::time_point now) {
  warning_ = limit_warning_text(warning, now);
  warned_of_ = warning.limit;
  answered_ = false;
  return warning_;
}

std::optional<std::string> NoticeRow::asked_if_there() {
  if (answered_) return std::nullopt;  // asked again: said once until the next key
  answered_ = true;
  return warned_of_ ? warning_ : std::string(here);
}

std::optional<std::string> NoticeRow::say(std::string_view words) {
  said_ = true;
  answered_ = false;
  return std::string(words);
}

std::optional<std::string> NoticeRow::key_pressed() {
  // The idle limit's warning no longer holds, nor the answer to AYT, nor
  // the form's words; the time limit's still does, and shows again.
  bool clear = warned_of_ == RunEnding::idle_limit || (answered_ && !warned_of_) || said_;
  if (warned_of_ == RunEnding::idle_limit) warned_of_.reset();
  answered_ = false;
  bool said = std::exchange(said_, false);
  if (!clear) return std::nullopt;
  if (said && warned_of_) return warning_;
  return std::string();
}
