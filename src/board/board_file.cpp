/*
 * Builds a Board from a board file's text, or says the one fault that stopped it. The reader
 * splits the text into keys and values, question_keys_of sorts out unknown keys, and
 * parse_board_file then reads the brand texts, the banner, the questions, the words, the list
 * columns, the closing and the sysop's texts, in that order. The stages share the reader, which
 * holds the values and the fault, and each stage runs only while no fault is recorded. Where the
 * file leaves out an optional part, the default board's stands in.
 */
#include "board/board_file.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "board/banner_rows.hpp"
#include "board/board_file_reader.hpp"
#include "board/board_grammar.hpp"
#include "board/board_text_rules.hpp"
#include "board/numbered_key.hpp"
#include "board/question_keys.hpp"
#include "board/sysop_keys.hpp"
#include "console/cp437.hpp"
#include "file/application_format.hpp"

namespace {

using Value = BoardFileReader::Value;

// Each text's key, its rule and where the board keeps it.
struct TextKey {
  const char* key;
  BoardText text;
  std::string Board::*target;
};
// The order matters: parse_board_file takes the name and the dial number from places 1 and 2 of an
// array filled in step with this table.
constexpr TextKey text_keys[] = {
    {"short_name", BoardText::short_name, &Board::short_name},
    {"name", BoardText::name, &Board::name},
    {"dial_number", BoardText::dial_number, &Board::dial_number},
    {"sign_off_bar", BoardText::sign_off_bar, &Board::sign_off_bar},
    {"sign_off_name_line", BoardText::sign_off_name_line, &Board::sign_off_name_line},
};

constexpr std::string_view row_parts[] = {"text", "foreground", "background", "ends_line"};

bool banner_key(std::string_view key) {
  return numbered_key(key, "banner", banner_rows, row_parts);
}

// Every key of the file, read once: a text's, a banner row's, a
// question's (parsed, for the questionnaire), or a fault.
std::vector<KeyedValue> question_keys_of(BoardFileReader& reader) {
  // The pointers collected here lead into the reader's own map, so they hold only as long as the
  // reader does.
  std::vector<KeyedValue> questions;
  for (const auto& entry : reader.values()) {
    const std::string& key = entry.first;
    const Value& value = entry.second;
    bool text = std::any_of(std::begin(text_keys), std::end(text_keys),
                            [&](const TextKey& each) { return key == each.key; });
    bool words = std::any_of(words_keys.begin(), words_keys.end(),
                             [&](const WordsKey& each) { return key == each.key; });
    if (text || words || banner_key(key) || closing_key(key) || sysop_key(key) ||
        key == "list.columns")
      continue;
    if (auto question = QuestionKey::parse(key)) {
      questions.emplace_back(&value, *question);
    } else {
      reader.fault(value.line, value.key_column, "unknown key '" + key + "'");
    }
  }
  return questions;
}

// The words the board says beside its questions: each of the file's, held
// to one line, else the default board's.
void read_words(BoardFileReader& reader, Board& board, const Board* defaults) {
  for (const WordsKey& each : words_keys) {
    std::string& words = board.words[static_cast<std::size_t>(each.words)];
    // Without a default board the key is needed, and the reader itself records the fault when it
    // is missing.
    const Value* value = reader.value(std::string(each.key), defaults == nullptr);
    if (!value) {
      if (defaults) words = defaults->say(each.words);
      continue;
    }
    TextLength length{1, each.most};
    // The glyphs are checked before the length, since a broken byte would be counted as a
    // character. An empty value fails as too short, the least being 1.
    TextFault fault = glyph_fault(value->text);
    if (fault.kind == TextFault::none) fault = length_fault(value->text, length);
    if (fault.kind != TextFault::none) {
      // Both columns count from 1, hence the - 1: a value starting at column 17 with its fault at
      // character 3 is reported at column 19.
      reader.fault(value->line, value->column + fault.column - 1,
                   std::string(each.key) + " " + fault_words(fault, length));
      return;
    }
    words = cp437::from_utf8(value->text);
  }
}

// list.columns: the answers --list shows beside the handle, by label.
void read_list_columns(BoardFileReader& reader, Board& board) {
  const Value* value = reader.value("list.columns", false);
  if (!value) return;
  std::vector<std::string> labels;
  for (const Question& group : board.questions.groups) {
    // Gathered in the order the groups ask them; the first label is taken to be the handle's,
    // which the check below refuses as a column.
    for (const std::string& label : group.file_labels)
      labels.emplace_back(application_format::label_key(label));
  }
  std::string_view text = value->text;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    std::string_view piece =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    std::size_t lead = piece.find_first_not_of(' ');
    // Points at the piece's first character that is no blank. In "list.columns = City, Phne" the
    // value starts at column 16 and six characters stand before "Phne", so the fault is said at
    // column 22. A piece of blanks alone is reported where it starts.
    int column =
        value->column +
        static_cast<int>(character_count(text.substr(0, start + (lead == piece.npos ? 0 : lead))));
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    // The labels are in CP437, so the piece is converted before it is compared; the match is
    // exact, capitals included. The message keeps the UTF-8 piece, as the sysop wrote it.
    std::string label = cp437::from_utf8(piece);
    auto found = std::find(labels.begin(), labels.end(), label);
    if (found == labels.end() || found == labels.begin()) {
      reader.fault(value->line, column,
                   found == labels.begin()
                       ? "list.columns: the handle has a column of its own already"
                       : "list.columns names '" + std::string(piece) +
                             "', the label of no answer the board asks");
      return;
    }
    board.list_columns.push_back(label);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

}  // namespace

BoardFileReading parse_board_file(std::string_view text, const Board* defaults) {
  BoardFileReader reader(text);
  std::vector<KeyedValue> question_values = question_keys_of(reader);
  // Broken lines, repeated keys and unknown keys end the reading here, before any value is held to
  // its rule.
  if (!reader.problem().empty()) return {std::nullopt, reader.problem()};
  Board board;
  std::array<const Value*, std::size(text_keys)> values{};
  for (std::size_t i = 0; i < std::size(text_keys) && reader.problem().empty(); ++i) {
    const TextKey& key = text_keys[i];
    const Value* value = reader.value(key.key, true);
    if (!value) break;
    values[i] = value;
    TextFault fault = board_text_fault(key.text, value->text);
    if (fault.kind != TextFault::none) {
      reader.fault(value->line, value->column + fault.column - 1,
                   std::string(key.key) + " " + fault_words(fault, text_length(key.text)));
      break;
    }
    board.*key.target = cp437::from_utf8(value->text);
  }
  // The name and the number share a row of the closing message: the rule
  // is said of both, at the number, naming the name's line.
  if (reader.problem().empty()) {
    // With no fault so far the loop above ran to its end, so both pointers are set.
    const Value* name = values[1];
    const Value* number = values[2];
    std::size_t name_length = character_count(name->text);
    std::size_t number_length = character_count(number->text);
    if (name_length + 1 + number_length > name_and_number_most) {
      // This cannot go below zero, as the name's own rule stops at 35 characters. A name of 30 and
      // a number of 8 make 39 with the blank, over 37: room is 6, and the column is that of the
      // number's seventh character, the first that does not fit.
      std::size_t room = name_and_number_most - 1 - name_length;
      reader.fault(number->line, number->column + static_cast<int>(room),
                   "dial_number: the name, a blank and the number together take at most " +
                       std::to_string(name_and_number_most) + " characters; this name (line " +
                       std::to_string(name->line) + ", " + characters(name_length) +
                       ") leaves room for " + characters(room) + ", and the number has " +
                       std::to_string(number_length));
    }
  }
  std::vector<ArtRow> rows;
  for (int row = 1; row <= banner_rows && reader.problem().empty(); ++row) {
    std::string prefix = "banner." + std::to_string(row) + ".";
    const Value* text_value = reader.value(prefix + "text", true);
    const Value* foreground = reader.value(prefix + "foreground", true);
    const Value* background = reader.value(prefix + "background", false);
    const Value* ends = reader.value(prefix + "ends_line", false);
    // The reader has recorded the missing key already; if both are missing, the text's fault
    // stands, being the first said of that line.
    if (!text_value || !foreground) break;
    bool ends_line = true;
    if (ends) {
      auto said = board_grammar::yes_or_no(ends->text);
      if (!said) {
        reader.fault(ends->line, ends->column, prefix + "ends_line is yes or no");
        break;
      }
      ends_line = *said;
    }
    // A named string, so that the choice below yields a reference and not a temporary copy: ArtRow
    // only views its texts, and rows keeps those views until banner_of runs.
    static const std::string none;
    ArtRow art{text_value->text, foreground->text, background ? background->text : none, ends_line};
    ArtCheck check = check_row(art);
    if (check.fault != ArtFault::none) {
      ArtPart part = art_fault_part(check.fault);
      const Value* where = part == ArtPart::text         ? text_value
                           : part == ArtPart::foreground ? foreground
                                                         : background;
      // A row without a background passes as '-' throughout and gets no background fault, so this
      // only keeps the pointer from being null.
      if (!where) where = text_value;
      reader.fault(where->line, where->column + check.column - 1,
                   "banner row " + std::to_string(row) + ": " + art_fault_text(check.fault));
      break;
    }
    rows.push_back(art);
    board.art_text.push_back(text_value->text);
  }
  if (reader.sound()) {
    // Comes after the texts because the questions are read with the board's short name.
    auto questions = read_questionnaire(reader, question_values, board.short_name);
    if (questions) {
      board.questions = std::move(*questions);
    } else if (defaults) {
      board.questions = defaults->questions;
    } else {
      reader.fault(reader.end_line(), 1, "the file ends without question.1.label");
    }
  }
  if (reader.sound()) read_words(reader, board, defaults);
  // Must follow the questions, whether the file's or the defaults', as the columns are looked up
  // among their labels.
  if (reader.sound()) read_list_columns(reader, board);
  if (reader.sound()) {
    board.closing = read_closing(reader, {board.short_name, board.name, board.dial_number},
                                 defaults == nullptr);
    // The lines and the final prompt fall back separately, so a file may bring one and keep the
    // default's other; its own lines replace the default ones as a whole.
    if (defaults && board.closing.lines.empty()) board.closing.lines = defaults->closing.lines;
    if (defaults && board.closing.final_prompt.empty())
      board.closing.final_prompt = defaults->closing.final_prompt;
  }
  if (reader.sound()) board.sysop = read_sysop_texts(reader, defaults ? &defaults->sysop : nullptr);
  if (!reader.problem().empty()) return {std::nullopt, reader.problem()};
  // Left until everything has passed, since banner_of relies on checked rows and the views in them
  // still need the reader.
  board.banner = banner_of(rows);
  return {std::move(board), {}};
}
