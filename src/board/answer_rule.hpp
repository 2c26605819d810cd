#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What one answer takes, as its board says (question.N.answer.M.kind and
// the keys beside it); without them an answer is free text. Texts are
// CP437.
struct AnswerRule {
  enum class Kind { text, yes_no, choice, number, date, phone, email };
  Kind kind = Kind::text;
  // The choices of `choice`, and the words of yes_no (yes, then no), as
  // the board spells them: an answer is matched to them without regard to
  // case, and written as spelled.
  std::vector<std::string> choices;
  bool required = false;
  // The least and the most: a text's characters, a number's value, a
  // date's day (YYYY-MM-DD, compared as written).
  std::optional<long long> least, most;
  std::optional<std::string> earliest, latest;
  std::string preset;         // what the answer's line holds at the start
  bool reply_to = false;      // the applicant's address (a text or e-mail answer)
  bool kept_private = false;  // for --show alone

  bool operator==(const AnswerRule&) const = default;
};

// A group asked only when an earlier answer, named by its label (without
// its colon and blanks), holds a value (`is`), or does not.
struct AskIf {
  std::string label;
  bool is = true;
  std::string value;

  bool operator==(const AskIf&) const = default;
};

// Why an answer is refused, as the board says it (refusal_words()).
enum class Refusal { needed, yes_no, choice, number, date, phone, email, length };

// The answer as the file takes it (a choice as its board spells it, blanks
// at either end of what is no text left off), or why it is refused.
std::variant<std::string, Refusal> check_answer(const AnswerRule& rule, std::string_view answer);

// The names of the kinds, as the board file writes them.
std::string_view kind_name(AnswerRule::Kind kind);
std::optional<AnswerRule::Kind> kind_named(std::string_view name);
