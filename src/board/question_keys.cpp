/*
 * Builds the questionnaire from a board file's question keys. The keys are first sorted into
 * groups by number, then each group is read in ascending order into a question with its answers,
 * label, colours and condition, and at the end the answers' file labels are compared across all
 * groups. Faults go to the reader and the steps ask it whether it is still sound before they go
 * on, because later steps lean on what earlier ones checked. The values are held by pointer
 * throughout and must outlive the reading.
 */
#include "board/question_keys.hpp"

#include <algorithm>
#include <map>

#include "board/answer_rules_reading.hpp"
#include "board/board_grammar.hpp"
#include "board/board_text_rules.hpp"
#include "console/cp437.hpp"
#include "file/application_format.hpp"
#include "run/answer_text.hpp"

namespace {

using Value = BoardFileReader::Value;
namespace rules = question_rules;

using Part = QuestionKey::Part;

// One group's values as the file gives them.
struct GroupValues {
  std::map<Part, const Value*> parts;
  // By answer number, so that a walk goes up from the lowest and a gap shows as a number other
  // than the expected one.
  std::map<std::size_t, const Value*> prompts, answers;
  std::map<std::size_t, AnswerKeys> answer_rules;  // what each answer takes
  const Value* first = nullptr;                    // its earliest line
  std::string key(Part part) const { return question_key_name(number, part); }
  std::string answer_key(Part part, std::size_t answer) const {
    return question_key_name(number, part, answer);
  }
  explicit GroupValues(std::size_t group) : number(group) {}
  std::size_t number;
};

// Reads one questionnaire, once: the groups, the file labels, the earlier answers and the reply
// address gather in its members as the groups are read.
class QuestionReading {
 public:
  QuestionReading(BoardFileReader& reader, const std::vector<KeyedValue>& keys,
                  std::string_view short_name)
      : reader_(reader), keys_(keys), short_name_(short_name) {}

  // None means that the file has no question keys at all. After a fault a questionnaire still
  // comes back, perhaps cut short, so the caller must ask the reader whether it is sound before
  // using it.
  std::optional<Questionnaire> read() {
    if (!gather()) return std::nullopt;
    Questionnaire questionnaire;
    // Runs on through all groups, since the bound on answers is the whole board's and not a
    // group's.
    std::size_t answers = 0;
    for (auto& [number, group] : groups_) {
      if (!reader_.sound()) break;
      questionnaire.groups.push_back(question(group, answers));
    }
    if (reader_.sound()) check_file_labels();
    return questionnaire;
  }

 private:
  // Columns and characters_in both count from 1, hence the 1 taken off: the third character of a
  // value that starts in column 20 is in column 22.
  void fault_at(const Value* at, bool at_key, const std::string& what, int characters_in = 1) {
    reader_.fault(at->line, (at_key ? at->key_column : at->column) + characters_in - 1, what);
  }

  // The keys by group; the numbering's faults. False: no question key.
  bool gather() {
    // A copy, because the caller's list is not to be reordered. Walking it by line makes the first
    // value a group meets its earliest line, which the faults about the whole group point at.
    std::vector<KeyedValue> in_file_order = keys_;
    if (in_file_order.empty()) return false;
    // A line holds one key.
    std::sort(in_file_order.begin(), in_file_order.end(),
              [](const auto& a, const auto& b) { return a.first->line < b.first->line; });
    for (const auto& [value, key] : in_file_order) {
      if (key.group > rules::most_groups)
        fault_at(value, true,
                 "a board asks at most " + std::to_string(rules::most_groups) + " question groups");
      if (key.answer > rules::most_answers_a_group)
        fault_at(value, true,
                 "a question group has at most " + std::to_string(rules::most_answers_a_group) +
                     " answers");
      // Makes the group with its number at the first key seen of it, and finds the same group
      // again for the later ones.
      GroupValues& group = groups_.try_emplace(key.group, key.group).first->second;
      if (!group.first) group.first = value;
      if (key.part == Part::prompt) {
        group.prompts[key.answer] = value;
      } else if (key.part == Part::answer) {
        group.answers[key.answer] = value;
      } else if (key.answer > 0) {
        // Prompts and answers are taken out above, so a part that still has an answer number is
        // one of an answer's rules; the group's own parts have 0.
        group.answer_rules[key.answer][key.part] = value;
      } else {
        group.parts[key.part] = value;
      }
    }
    // The map goes up by number, so the first mismatch is the first gap: with groups 1, 2 and 4,
    // expected is 3 at group 4, and the fault stands at group 4's earliest line. Going on would
    // only repeat the fault for the groups after it.
    std::size_t expected = 1;
    for (const auto& [number, group] : groups_) {
      if (number != expected) {
        fault_at(group.first, true,
                 question_key_name(expected) +
                     " is missing: the question groups count from 1 without "
                     "a gap (this is question " +
                     std::to_string(number) + ")");
        break;
      }
      ++expected;
    }
    // True even after a numbering fault; read() finds that out from the reader.
    return true;
  }

  // The order matters. The label must be known to exist before answers(), which looks it up
  // without a check; the colours are counted against the finished label; and the default of
  // ends_line depends on the prompts.
  Question question(const GroupValues& group, std::size_t& answers_so_far) {
    Question question;
    const Value* label = group.parts.count(Part::label) ? group.parts.at(Part::label) : nullptr;
    if (!label) {
      fault_at(group.first, true,
               group.key(Part::label) + " is missing: every question has a label");
      return question;
    }
    answers(group, question, answers_so_far);
    if (!reader_.sound()) return question;
    question.label = label_text(label, group.key(Part::label));
    if (!reader_.sound()) return question;
    if (group.parts.count(Part::foreground))
      question.foreground =
          mask(group.parts.at(Part::foreground), group.key(Part::foreground), question.label);
    // A lone answer without a prompt leaves the cursor's line open by default; a group with a
    // prompt or with several answers ends it.
    bool no_prompt = question.prompts.size() == 1 && question.prompts[0].empty();
    question.ends_line = yes_or_no(group, Part::ends_line, !no_prompt);
    // By default a blank line comes before each group but the first.
    question.blank_before = yes_or_no(group, Part::blank_before, group.number != 1);
    if (auto ask_if = group.parts.find(Part::ask_if);
        ask_if != group.parts.end() && reader_.sound()) {
      if (group.number == 1) {
        fault_at(ask_if->second, true, group.key(Part::ask_if) + ": the handle is always asked");
      } else {
        // earlier_ holds the answers of lower groups only, as this group's are added below: a
        // condition cannot rest on an answer of its own group or of a later one.
        question.ask_if = read_ask_if(reader_, *ask_if->second, group.key(Part::ask_if), earlier_);
      }
    }
    for (std::size_t i = 0; i < question.file_labels.size(); ++i)
      earlier_.push_back(
          {std::string(application_format::label_key(question.file_labels[i])), question.rules[i]});
    return question;
  }

  // Stray prompts and rules are looked for first, since the main loop walks the answers alone and
  // would pass over a prompt or rule whose answer is missing. For each answer it then adds one
  // entry to file_labels, prompts and rules, which must stay in step: the same index means the
  // same answer in all three.
  void answers(const GroupValues& group, Question& question, std::size_t& answers_so_far) {
    for (const auto& [number, prompt] : group.prompts) {
      if (!group.answers.count(number)) {
        return fault_at(prompt, true,
                        group.answer_key(Part::prompt, number) + " has no " +
                            group.answer_key(Part::answer, number) +
                            ", the answer's label in the file");
      }
    }
    for (const auto& [number, keys] : group.answer_rules) {
      if (!group.answers.count(number)) {
        // An entry of answer_rules is made only together with a key in it, so begin() has
        // something to point at.
        return fault_at(keys.begin()->second, true,
                        group.answer_key(keys.begin()->first, number) + " has no " +
                            group.answer_key(Part::answer, number) + ", the answer it is of");
      }
    }
    if (group.answers.empty()) {
      return fault_at(group.parts.at(Part::label), true,
                      question_key_name(group.number) +
                          " has no answer: " + group.answer_key(Part::answer, 1) +
                          " names the first one's line in the file");
    }
    std::size_t expected = 1;
    for (const auto& entry : group.answers) {
      const std::size_t number = entry.first;
      const auto& answer = entry.second;
      if (number != expected) {
        return fault_at(answer, true,
                        group.answer_key(Part::answer, expected) +
                            " is missing: a group's answers count from 1 without a gap");
      }
      // Only a second answer needs refusing: a later one without it has already failed as a gap.
      if (group.number == 1 && number == 2) {
        return fault_at(answer, true,
                        "the first question asks the handle alone, which names the file: one "
                        "answer");
      }
      // Counted across groups through the reference: if the groups before gave all that is
      // allowed, the first answer here is the one refused.
      if (++answers_so_far > rules::most_answers) {
        return fault_at(
            answer, true,
            "a board asks at most " + std::to_string(rules::most_answers) + " answers in all");
      }
      ++expected;
      question.file_labels.push_back(
          text(answer, group.answer_key(Part::answer, number), {1, rules::longest_file_label}));
      if (!reader_.sound()) return;
      check_line_bytes(answer, group.answer_key(Part::answer, number), question.file_labels.back());
      auto prompt = group.prompts.find(number);
      // An answer without a prompt key gets an empty prompt rather than none, to keep the lists in
      // step. A prompt written out as empty is allowed too, by the lower bound 0.
      question.prompts.push_back(prompt == group.prompts.end()
                                     ? std::string()
                                     : text(prompt->second, group.answer_key(Part::prompt, number),
                                            {0, rules::widest_prompt}));
      if (!reader_.sound()) return;
      file_labels_.push_back(
          {answer, group.answer_key(Part::answer, number), question.file_labels.back()});
      // An answer without rule keys is read as well, with an empty set, so that it gets a rule of
      // its own in the list.
      static const AnswerKeys none;
      auto rules = group.answer_rules.find(number);
      question.rules.push_back(
          read_answer_rule(reader_, rules == group.answer_rules.end() ? none : rules->second,
                           [&](Part part) { return group.answer_key(part, number); }));
      if (!reader_.sound()) return;
      if (question.rules.back().reply_to) {
        // Relies on read_answer_rule setting reply_to only where the answer has that key: both the
        // iterator and the entry are used unchecked.
        const Value* said = rules->second.at(Part::answer_reply_to);
        if (!reply_to_key_.empty()) {
          fault_at(said, false,
                   group.answer_key(Part::answer_reply_to, number) +
                       ": the applicant's address is one answer, and " + reply_to_key_ +
                       " is already");
          return;
        }
        reply_to_key_ = group.answer_key(Part::answer_reply_to, number);
      }
    }
  }

  // A text in CP437, held to its glyphs and its length.
  std::string text(const Value* value, const std::string& key, TextLength length) {
    // Glyphs come before length, so that a character the code page lacks is named first. The text
    // returned on a fault is empty and means nothing: callers look at the reader.
    TextFault fault = glyph_fault(value->text);
    if (fault.kind == TextFault::none) fault = length_fault(value->text, length);
    if (fault.kind != TextFault::none) {
      fault_at(value, false, key + " " + fault_words(fault, length), fault.column);
      return {};
    }
    return cp437::from_utf8(value->text);
  }

  // A label in CP437, 1 to 79 columns wide once the short name is in.
  std::string label_text(const Value* value, const std::string& key) {
    TextFault fault = glyph_fault(value->text);
    if (fault.kind != TextFault::none) {
      fault_at(value, false, key + " " + fault_words(fault, {}), fault.column);
      return {};
    }
    std::string label = cp437::from_utf8(value->text);
    if (label.empty()) fault_at(value, false, key + " is empty: a label shows 1 to 79 columns");
    // The mark counts as the short name put in its place and not as its own characters: with a
    // short name of 4, "Join {short_name}?" is 5 + 4 + 1 = 10 columns wide. The fault points at
    // the character or mark that goes past the bound.
    std::size_t width = 0;
    const std::string_view mark = board_grammar::short_name_mark;
    for (std::size_t at = 0; at < label.size();) {
      bool is_mark = label.substr(at, mark.size()) == mark;
      width += is_mark ? short_name_.size() : 1;
      if (width > rules::widest_label) {
        fault_at(value, false,
                 key + " is too long: at most " + std::to_string(rules::widest_label) +
                     " columns, the short name (" + characters(short_name_.size()) + ") in",
                 static_cast<int>(at) + 1);
        return {};
      }
      at += is_mark ? mark.size() : 1;
    }
    return label;
  }

  std::string mask(const Value* value, const std::string& key, std::string_view label) {
    const std::string& digits = value->text;
    if (std::size_t wrong = board_grammar::first_not_a_colour(digits); wrong != std::string::npos) {
      fault_at(value, false, key + ": a colour is not 0-9 or A-F", static_cast<int>(wrong) + 1);
      return {};
    }
    // One digit a character, for those characters that masked_characters counts. With 7 wanted, 5
    // digits put the fault at the sixth place, just past the last digit, and 9 put it at the
    // eighth, the first one too many.
    std::size_t wanted = masked_characters(label);
    if (digits.size() != wanted) {
      bool has_mark = label.find(board_grammar::short_name_mark) != std::string_view::npos;
      fault_at(value, false,
               key + " has " + std::to_string(digits.size()) + " colours for a label of " +
                   characters(wanted) +
                   (has_mark ? " outside the words that hold {short_name}" : "") +
                   ": one a character",
               static_cast<int>(std::min(digits.size(), wanted)) + 1);
      return {};
    }
    return digits;
  }

  bool yes_or_no(const GroupValues& group, Part part, bool otherwise) {
    auto found = group.parts.find(part);
    if (found == group.parts.end()) return otherwise;
    const Value* value = found->second;
    auto said = board_grammar::yes_or_no(value->text);
    if (!said) fault_at(value, false, group.key(part) + " is yes or no");
    // A value that is neither still gives the default, so the caller has something to go on with;
    // the fault is what counts.
    return said.value_or(otherwise);
  }

  // CR, LF and 1Ah would break a line of the file: shown in CP437 they are
  // ♪, ◙ and →.
  void check_line_bytes(const Value* value, const std::string& key, std::string_view cp437_label) {
    auto breaking = std::find_if(cp437_label.begin(), cp437_label.end(), [](char c) {
      return answer_text::breaks_the_line(static_cast<std::uint8_t>(c));
    });
    if (breaking == cp437_label.end()) return;
    fault_at(value, false,
             key +
                 " holds a character that is CR, LF or 1Ah in code page 437 (♪, ◙ "
                 "or →), which would break the line in the file",
             static_cast<int>(breaking - cp437_label.begin()) + 1);
  }

  // The file is read back by its labels: each must be told from every other.
  void check_file_labels() {
    for (std::size_t j = 0; j < file_labels_.size(); ++j) {
      const FileLabel& later = file_labels_[j];
      const std::string& b = later.cp437;
      for (std::size_t i = 0; i < j; ++i) {
        const std::string& a = file_labels_[i].cp437;
        const char* why = nullptr;
        // Equality is tested first, because equal labels also begin with each other. The last test
        // is for labels of which neither begins the other but which label_key turns into the same
        // key.
        if (a == b) {
          why = " is the same label as ";
        } else if (b.starts_with(a)) {
          why = " begins with ";
        } else if (a.starts_with(b)) {
          why = " is the start of ";
        } else if (application_format::label_key(a) == application_format::label_key(b)) {
          why = " names the same answer as ";
        }
        if (!why) continue;
        std::string what = later.key + why + file_labels_[i].key + " (line " +
                           std::to_string(file_labels_[i].value->line) + ")";
        if (a != b) {
          what += a.starts_with(b) || b.starts_with(a) ? ": the file would not read back"
                                                       : " once its colon and blanks are left off";
        }
        return fault_at(later.value, true, what);
      }
      // A label without a key could not be looked up; it is tested even for the only label, which
      // has none to be compared with.
      if (application_format::label_key(b).empty())
        return fault_at(later.value, false, later.key + " names nothing but its colon and blanks");
    }
  }

  BoardFileReader& reader_;
  const std::vector<KeyedValue>& keys_;
  // Its size is taken as columns, so it must hold one byte a character, as CP437 does.
  std::string_view short_name_;
  // Ordered by number, not by place in the file: the check for gaps, the running count of answers
  // and the conditions on earlier answers all need the groups in ascending order.
  std::map<std::size_t, GroupValues> groups_;
  // Every answer's file label so far: where it is written, its key, CP437.
  struct FileLabel {
    const Value* value;
    std::string key;
    std::string cp437;
  };
  std::vector<FileLabel> file_labels_;
  std::string reply_to_key_;  // the answer that holds the applicant's address, once one does
  std::vector<EarlierAnswer> earlier_;  // the answers of the groups read so far
};

}  // namespace

std::optional<Questionnaire> read_questionnaire(BoardFileReader& reader,
                                                const std::vector<KeyedValue>& keys,
                                                std::string_view short_name) {
  return QuestionReading(reader, keys, short_name).read();
}
