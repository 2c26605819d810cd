/*
 * Turns the keys a board file gives for one answer into an AnswerRule, and the condition on a
 * group into an AskIf. Faults go to the BoardFileReader with a line and column, and the rule
 * returned after one is incomplete, so a caller has to ask the reader whether it is still sound.
 * The kind is read first because choices and bounds depend on it, and the preset last because it
 * is tried against the finished rule. Both readers use check_answer(), so a board cannot name a
 * value its own rule would refuse.
 */
#include "board/answer_rules_reading.hpp"

#include <algorithm>
#include <charconv>
#include <variant>

#include "board/board_grammar.hpp"
#include "board/board_text_rules.hpp"
#include "console/cp437.hpp"
#include "run/answer_text.hpp"

namespace {

using Part = QuestionKey::Part;
using Value = BoardFileReader::Value;
using Kind = AnswerRule::Kind;

// Caps a text's min and max as well as the preset. read_preset() also spells it out, in its
// message and as column 256, so those change along with it.
constexpr std::size_t longest_answer = 255;

// Works on CP437 bytes and changes A to Z alone; accented letters keep their case and so count as
// different.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Holds references to the reader, the keys and the key-naming function, so all three must outlive
// it. One object serves one read().
class RuleReading {
 public:
  RuleReading(BoardFileReader& reader, const AnswerKeys& keys,
              const std::function<std::string(Part)>& key)
      : reader_(reader), keys_(keys), key_(key) {}

  AnswerRule read() {
    AnswerRule rule;
    if (const Value* kind = at(Part::answer_kind)) {
      auto named = kind_named(kind->text);
      if (!named) {
        // fault() returns nothing, so the comma lets one statement report the fault and still
        // return the rule.
        return fault(kind, key_(Part::answer_kind) +
                               " is text, yes_no, choice, number, date, phone or email"),
               rule;
      }
      rule.kind = *named;
    }
    read_choices(rule);
    if (const Value* required = at(Part::answer_required); required && sound()) {
      auto said = board_grammar::yes_or_no(required->text);
      if (!said) return fault(required, key_(Part::answer_required) + " is yes or no"), rule;
      rule.required = *said;
    }
    if (sound()) rule.kept_private = said_yes(Part::answer_private);
    if (sound()) rule.reply_to = said_yes(Part::answer_reply_to);
    if (rule.reply_to && rule.kind != Kind::text && rule.kind != Kind::email) {
      // reply_to is true only if its key was found, so at() gives no null here.
      fault(at(Part::answer_reply_to),
            key_(Part::answer_reply_to) + ": the applicant's address is a text or email answer");
      return rule;
    }
    if (sound()) read_bounds(rule);
    if (const Value* preset = at(Part::answer_default); preset && sound())
      read_preset(rule, *preset);
    return rule;
  }

 private:
  const Value* at(Part part) const {
    auto found = keys_.find(part);
    return found == keys_.end() ? nullptr : found->second;
  }
  bool sound() const { return reader_.sound(); }
  // A yes or no key: whether it says yes (a fault when it is neither).
  bool said_yes(Part part) {
    const Value* value = at(part);
    if (!value) return false;
    auto said = board_grammar::yes_or_no(value->text);
    if (!said) fault(value, key_(part) + " is yes or no");
    return said.value_or(false);
  }
  // characters_in counts from 1: the default points at the value's first character, and 5 points
  // four columns further on.
  void fault(const Value* value, const std::string& what, int characters_in = 1) {
    reader_.fault(value->line, value->column + characters_in - 1, what);
  }

  // CP437 of a piece of a value, its glyphs held; the column of its start given.
  std::optional<std::string> glyphs(const Value* value, std::string_view text, int column_in,
                                    const std::string& key) {
    TextFault fault_found = glyph_fault(text);
    if (fault_found.kind != TextFault::none) {
      // Both columns count from 1, hence the - 1: a piece starting at column 5 with a fault at its
      // second character is reported at column 6.
      fault(value, key + " " + fault_words(fault_found, {}), column_in + fault_found.column - 1);
      return std::nullopt;
    }
    return cp437::from_utf8(text);
  }

  void read_choices(AnswerRule& rule) {
    const Value* choices = at(Part::answer_choices);
    bool listed = rule.kind == Kind::choice || rule.kind == Kind::yes_no;
    if (!choices) {
      if (rule.kind == Kind::choice) {
        // The kind is choice only when its key said so, which means at() finds that key and the
        // fault has a place to point to.
        fault(at(Part::answer_kind),
              key_(Part::answer_choices) + " is missing: a choice lists its choices, A | B | C");
      }
      if (rule.kind == Kind::yes_no) rule.choices = {"Yes", "No"};
      return;
    }
    if (!listed) {
      return fault(choices,
                   key_(Part::answer_choices) + ": choices are for a choice or a yes_no answer");
    }
    std::string_view text = choices->text;
    std::size_t start = 0;
    // The choices so far in lower case. Answers are matched without regard to case, so "Red | red"
    // would list one choice twice.
    std::vector<std::string> lowered;
    for (;;) {
      std::size_t bar = text.find('|', start);
      std::string_view piece =
          text.substr(start, bar == std::string_view::npos ? text.npos : bar - start);
      std::size_t lead = piece.find_first_not_of(' ');
      // The column is counted in characters from the start of the value, past the piece's leading
      // blanks. In "A | B" the second piece starts at offset 3 with one blank, so 4 characters
      // come before B and its column is 5.
      int column = static_cast<int>(
                       character_count(text.substr(0, start + (lead == piece.npos ? 0 : lead)))) +
                   1;
      std::string_view choice = trimmed(piece);
      // This also catches a bar at either end and a value with nothing in it, since each leaves an
      // empty piece.
      if (choice.empty())
        return fault(choices, key_(Part::answer_choices) + " has an empty choice", column);
      auto cp437 = glyphs(choices, choice, column, key_(Part::answer_choices));
      if (!cp437) return;
      if (std::find(lowered.begin(), lowered.end(), lower_ascii(*cp437)) != lowered.end()) {
        return fault(choices,
                     key_(Part::answer_choices) + " lists '" + std::string(choice) + "' twice",
                     column);
      }
      lowered.push_back(lower_ascii(*cp437));
      rule.choices.push_back(*cp437);
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    // The two words are told apart by position, yes and then no, so any other count has no
    // meaning. The check waits for the loop to end, so a fault in a single word is reported first.
    if (rule.kind == Kind::yes_no && rule.choices.size() != 2) {
      return fault(choices,
                   key_(Part::answer_choices) + " of a yes_no answer are its two words, yes | no");
    }
  }

  void read_bounds(AnswerRule& rule) {
    const Value* least = at(Part::answer_min);
    const Value* most = at(Part::answer_max);
    if (!least && !most) return;
    bool bounded = rule.kind == Kind::text || rule.kind == Kind::number || rule.kind == Kind::date;
    if (!bounded) {
      // With both keys present the fault is put on min, else on the one that is there.
      return fault(least ? least : most, key_(least ? Part::answer_min : Part::answer_max) +
                                             ": min and max are for a text, a number or a date");
    }
    if (rule.kind == Kind::date) {
      for (const Value* each : {least, most}) {
        if (!each) continue;
        Part part = each == least ? Part::answer_min : Part::answer_max;
        // A bare rule with no bounds, so that check_answer() judges the form of the date alone. It
        // is not required either, which lets an empty text through; that is why emptiness is
        // tested separately below.
        AnswerRule any_date;
        any_date.kind = Kind::date;
        if (!std::holds_alternative<std::string>(check_answer(any_date, each->text)) ||
            each->text.empty())
          return fault(each, key_(part) + " is a date, YYYY-MM-DD");
        (each == least ? rule.earliest : rule.latest) = each->text;
      }
      // Dates of this form sort as text in calendar order. Both being set means least is not null
      // when its line is named.
      if (rule.earliest && rule.latest && *rule.latest < *rule.earliest)
        return fault(most, key_(Part::answer_max) + " is before its min (line " +
                               std::to_string(least->line) + ")");
      return;
    }
    for (const Value* each : {least, most}) {
      if (!each) continue;
      Part part = each == least ? Part::answer_min : Part::answer_max;
      long long value = 0;
      const char* first = each->text.data();
      auto [end, error] = std::from_chars(first, first + each->text.size(), value);
      // The number must take up the whole value: "12x" is refused, and so is one too large for
      // long long.
      bool whole = !each->text.empty() && error == std::errc{} && end == first + each->text.size();
      // A text's bounds are lengths, so -1 and 256 are refused here, while a number's bounds may
      // be any long long, negative ones included.
      if (rule.kind == Kind::text &&
          (!whole || value < 0 || value > static_cast<long long>(longest_answer))) {
        return fault(each, key_(part) + " is a number of characters, 0 to " +
                               std::to_string(longest_answer));
      }
      if (!whole) return fault(each, key_(part) + " is a whole number");
      (each == least ? rule.least : rule.most) = value;
    }
    // Equal bounds are allowed: a min and max of 5 ask for a text of exactly 5 characters.
    if (rule.least && rule.most && *rule.most < *rule.least)
      return fault(most, key_(Part::answer_max) + " is below its min (line " +
                             std::to_string(least->line) + ")");
  }

  void read_preset(AnswerRule& rule, const Value& preset) {
    auto cp437 = glyphs(&preset, preset.text, 1, key_(Part::answer_default));
    if (!cp437) return;
    // Measured after the conversion, where one byte is one character; the fault points at
    // character 256, the first one too many.
    if (cp437->size() > longest_answer) {
      return fault(&preset, key_(Part::answer_default) + " is too long (0 to 255 characters)", 256);
    }
    if (std::any_of(cp437->begin(), cp437->end(), [](char c) {
          return answer_text::breaks_the_line(static_cast<std::uint8_t>(c));
        })) {
      return fault(&preset, key_(Part::answer_default) +
                                " holds a character that would break the line in the file");
    }
    // The preset is tried against a copy with the need taken away, so that a required answer may
    // still start out empty. Choices and bounds must already be in the rule by now, or the check
    // would pass or refuse wrongly.
    AnswerRule without_need = rule;
    without_need.required = false;
    auto checked = check_answer(without_need, *cp437);
    if (!std::holds_alternative<std::string>(checked)) {
      return fault(&preset, key_(Part::answer_default) + " is not an answer its own kind (" +
                                std::string(kind_name(rule.kind)) + ") takes");
    }
    // The preset is kept as the board wrote it, not as check_answer() returned it, so "YES" is not
    // respelled to "Yes" here.
    rule.preset = *cp437;
  }

  BoardFileReader& reader_;
  const AnswerKeys& keys_;
  const std::function<std::string(Part)>& key_;
};

}  // namespace

AnswerRule read_answer_rule(BoardFileReader& reader, const AnswerKeys& keys,
                            const std::function<std::string(QuestionKey::Part)>& key) {
  return RuleReading(reader, keys, key).read();
}

// Reads "LABEL is VALUE" or "LABEL is not VALUE". The label must belong to an answer in earlier,
// and the value must be one that answer can hold; otherwise the fault is reported and nothing is
// returned.
std::optional<AskIf> read_ask_if(BoardFileReader& reader, const BoardFileReader::Value& value,
                                 const std::string& key,
                                 const std::vector<EarlierAnswer>& earlier) {
  auto fault = [&](const std::string& what, int column = 1) -> std::optional<AskIf> {
    reader.fault(value.line, value.column + column - 1, key + " " + what);
    return std::nullopt;
  };
  std::string_view text = value.text;
  if (TextFault glyphs = glyph_fault(text); glyphs.kind != TextFault::none)
    return fault(fault_words(glyphs, {}), glyphs.column);
  AskIf ask_if;
  // The longer phrase is looked for first: in "Pet is not cat" a search for " is " would also
  // match and take "not cat" as the value. Here the match is at 3 and 8 long, which leaves "Pet"
  // and, from offset 11, "cat".
  std::size_t is = text.find(" is not ");
  std::size_t length = std::string_view(" is not ").size();
  ask_if.is = is == std::string_view::npos;
  if (ask_if.is) {
    is = text.find(" is ");
    length = std::string_view(" is ").size();
  }
  if (is == std::string_view::npos) return fault("is LABEL is VALUE, or LABEL is not VALUE");
  std::string_view label = trimmed(text.substr(0, is));
  std::string_view wanted = trimmed(text.substr(is + length));
  ask_if.label = cp437::from_utf8(label);
  ask_if.value = cp437::from_utf8(wanted);
  // Labels are compared in CP437 and exactly, case included; if two earlier answers share a label,
  // the first one is used.
  auto asked = std::find_if(earlier.begin(), earlier.end(),
                            [&](const EarlierAnswer& each) { return each.label == ask_if.label; });
  if (asked == earlier.end()) {
    return fault("names '" + std::string(label) + "', the label of no answer asked before it");
  }
  AnswerRule any = asked->rule;
  any.required = false;
  // With the need taken away an empty value would pass the check, so it is refused by itself. The
  // column is that of the first character after the phrase: in "Pet is cow" 7 characters come
  // before the value, which gives 8.
  if (wanted.empty() || !std::holds_alternative<std::string>(check_answer(any, ask_if.value))) {
    return fault("asks for '" + std::string(wanted) + "', which " + std::string(label) + " (" +
                     std::string(kind_name(asked->rule.kind)) + ") never holds",
                 static_cast<int>(character_count(text.substr(0, is + length))) + 1);
  }
  return ask_if;
}
