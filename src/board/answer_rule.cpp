/*
 * Judges one answer against its rule and gives back either the text to keep or the reason for
 * refusing it. check_answer() settles empty answers first and then goes by the rule's kind,
 * leaving the form of numbers, dates, phone numbers and e-mail addresses to the small helpers. A
 * single table translates between kinds and their names in both directions. Nothing is kept
 * between calls.
 */
#include "board/answer_rule.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "run/answer_text.hpp"

namespace {

using Kind = AnswerRule::Kind;

// Both kind_name() and kind_named() search this table. A kind added to the enum needs a row here,
// and the array's size raised, or it has an empty name and cannot be found by name.
constexpr std::array<std::pair<Kind, std::string_view>, 7> kind_names{{{Kind::text, "text"},
                                                                       {Kind::yes_no, "yes_no"},
                                                                       {Kind::choice, "choice"},
                                                                       {Kind::number, "number"},
                                                                       {Kind::date, "date"},
                                                                       {Kind::phone, "phone"},
                                                                       {Kind::email, "email"}}};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

std::optional<long long> number_of(std::string_view text) {
  // from_chars takes a minus sign but no plus, so one leading plus is dropped first: "+5" gives 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse has to reach the end of the text, which refuses "12a"; a value too large for long
  // long comes back as an error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// YYYY-MM-DD, a day of the Gregorian calendar.
bool is_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (!digit(text[i])) return false;
  }
  // The length, dashes and digits were checked above, so stoi meets nothing but digits and cannot
  // throw.
  int year = std::stoi(std::string(text.substr(0, 4)));
  int month = std::stoi(std::string(text.substr(5, 2)));
  int day = std::stoi(std::string(text.substr(8, 2)));
  if (month < 1 || month > 12 || day < 1) return false;
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month was held to 1 to 12 before it indexes the table. 2024-02-29 passes with 28 + 1 days;
  // 1900-02-29 does not, as 1900 divides by 100 but not by 400.
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Digits, with blanks, dashes, dots, brackets and a leading +: 3 to 20 digits.
bool is_phone(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int digits = 0;
  for (char c : text) {
    if (digit(c)) {
      ++digits;
    } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/') {
      return false;
    }
  }
  return digits >= 3 && digits <= 20;
}

// One @ between a name and a domain of dotted parts, nothing blank.
bool is_email(std::string_view text) {
  auto at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
    return false;
  std::string_view domain = text.substr(at + 1);
  // The search for a dot comes first because it also turns away an empty domain, on which front()
  // and back() must not be called.
  if (domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.' ||
      domain.find("..") != std::string_view::npos)
    return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte >= 0x7F || c == ',' || c == ';' || c == '<' || c == '>';
  });
}

}  // namespace

std::string_view kind_name(AnswerRule::Kind kind) {
  for (const auto& [each, name] : kind_names) {
    if (each == kind) return name;
  }
  return {};
}

std::optional<AnswerRule::Kind> kind_named(std::string_view name) {
  for (const auto& [each, its] : kind_names) {
    if (its == name) return each;
  }
  return std::nullopt;
}

std::variant<std::string, Refusal> check_answer(const AnswerRule& rule, std::string_view answer) {
  std::string_view bare = trimmed(answer);
  if (bare.empty()) {
    if (rule.required) return Refusal::needed;
    // An answer of nothing but blanks counts as empty. When it is not required it passes without a
    // look at the bounds, even with a least length of 3; a text keeps its blanks, the other kinds
    // become empty.
    return std::string(rule.kind == Kind::text ? answer : bare);
  }
  switch (rule.kind) {
    case Kind::text: {
      // A text is measured with its outer blanks, since they are kept: " ab " has length 4.
      auto length = static_cast<long long>(answer.size());
      if ((rule.least && length < *rule.least) || (rule.most && length > *rule.most))
        return Refusal::length;
      return std::string(answer);
    }
    case Kind::yes_no:
    case Kind::choice:
      for (const std::string& choice : rule.choices) {
        if (answer_text::holds_value(bare, choice)) return choice;
      }
      return rule.kind == Kind::yes_no ? Refusal::yes_no : Refusal::choice;
    case Kind::number: {
      auto value = number_of(bare);
      if (!value || (rule.least && *value < *rule.least) || (rule.most && *value > *rule.most))
        return Refusal::number;
      return std::string(bare);
    }
    case Kind::date:
      // is_date() has to come first: with fixed width and leading zeros assured, comparing the
      // texts orders them as dates, so "2024-02-09" is before "2024-10-01".
      if (!is_date(bare) || (rule.earliest && bare < *rule.earliest) ||
          (rule.latest && bare > *rule.latest))
        return Refusal::date;
      return std::string(bare);
    case Kind::phone:
      if (!is_phone(bare)) return Refusal::phone;
      return std::string(bare);
    case Kind::email:
      if (!is_email(bare)) return Refusal::email;
      return std::string(bare);
  }
  return std::string(answer);
}
