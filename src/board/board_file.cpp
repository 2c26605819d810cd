#include "board/board_file.hpp"

#include <array>
#include <map>
#include <vector>

#include "board/banner_rows.hpp"
#include "console/cp437.hpp"

namespace {

// A value as it stands in the file: where it is, for the messages.
struct Value {
  std::string text;
  int line = 0;
  int column = 0;  // of its first character, counted in characters
};

// Each text's key, its rule and where the board keeps it.
struct TextKey {
  const char* key;
  BoardText text;
  std::string Board::*target;
};
constexpr TextKey text_keys[] = {
    {"short_name", BoardText::short_name, &Board::short_name},
    {"name", BoardText::name, &Board::name},
    {"dial_number", BoardText::dial_number, &Board::dial_number},
    {"sign_off_bar", BoardText::sign_off_bar, &Board::sign_off_bar},
    {"sign_off_name_line", BoardText::sign_off_name_line, &Board::sign_off_name_line},
};

constexpr const char* row_parts[] = {"text", "foreground", "background", "ends_line"};

// What Windows editors write at the start of a UTF-8 file.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool known_key(const std::string& key) {
  for (const auto& text : text_keys) {
    if (key == text.key) return true;
  }
  for (int row = 1; row <= banner_rows; ++row) {
    for (const char* part : row_parts) {
      if (key == "banner." + std::to_string(row) + "." + part) return true;
    }
  }
  return false;
}

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string fault_text(TextFault fault, TextLength length) {
  auto range = length.least == length.most
                   ? "exactly " + characters(length.least)
                   : std::to_string(length.least) + " to " + characters(length.most);
  switch (fault.kind) {
    case TextFault::none:
      return {};
    case TextFault::broken_utf8:
      return "is not valid UTF-8";
    case TextFault::not_in_code_page_437:
      return "code page 437 has no such character";
    case TextFault::a_blank_where_none_may_be:
      return "holds a blank, which it may not";
    case TextFault::too_long:
      return "is too long (" + range + ")";
    case TextFault::too_short:
      return "is empty (" + range + ")";
    case TextFault::wrong_length:
      return "must be " + range;
  }
  return {};
}

class Reader {
 public:
  explicit Reader(std::string_view text) { read(text); }

  const std::string& problem() const { return problem_; }
  void fault(int line, int column, const std::string& what) {
    if (problem_.empty())
      problem_ = std::to_string(line) + ":" + std::to_string(column) + ": " + what;
  }
  // The value of a key; a fault when a needed one is missing.
  const Value* value(const std::string& key, bool needed) {
    auto found = values_.find(key);
    if (found != values_.end()) return &found->second;
    if (needed) fault(lines_ + 1, 1, "the file ends without " + key);
    return nullptr;
  }

 private:
  void read(std::string_view text) {
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark)
      text.remove_prefix(byte_order_mark.size());
    int number = 0;
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++number;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      entry(line, number);
    }
    lines_ = number;
  }

  void entry(std::string_view line, int number) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') return;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return fault(number, static_cast<int>(start) + 1, "a line is not key = value");
    std::string_view key = line.substr(start, equals - start);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    std::size_t value_start = line.find_first_not_of(" \t", equals + 1);
    std::string_view value =
        value_start == std::string_view::npos ? std::string_view{} : line.substr(value_start);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    int column = 1 + static_cast<int>(character_count(line.substr(
                         0, value_start == std::string_view::npos ? line.size() : value_start)));
    if (!value.empty() && value.front() == '"') {
      if (value.size() < 2 || value.back() != '"')
        return fault(number, column, "a quoted value does not end with a quote");
      value = value.substr(1, value.size() - 2);
      ++column;
    }
    std::string name(key);
    if (!known_key(name))
      return fault(number, static_cast<int>(start) + 1, "unknown key '" + name + "'");
    auto [at, added] = values_.try_emplace(name, Value{std::string(value), number, column});
    if (!added) {
      fault(number, static_cast<int>(start) + 1,
            name + " is given twice (first on line " + std::to_string(at->second.line) + ")");
    }
  }

  std::map<std::string, Value> values_;
  std::string problem_;
  int lines_ = 0;
};

}  // namespace

BoardFileReading parse_board_file(std::string_view text) {
  Reader reader(text);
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
                   std::string(key.key) + " " + fault_text(fault, text_length(key.text)));
      break;
    }
    board.*key.target = cp437::from_utf8(value->text);
  }
  // The name and the number share a row of the closing message: the rule
  // is said of both, at the number, naming the name's line.
  if (reader.problem().empty()) {
    const Value* name = values[1];
    const Value* number = values[2];
    std::size_t name_length = character_count(name->text);
    std::size_t number_length = character_count(number->text);
    if (name_length + 1 + number_length > name_and_number_most) {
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
    if (!text_value || !foreground) break;
    bool ends_line = true;
    if (ends) {
      if (ends->text != "yes" && ends->text != "no") {
        reader.fault(ends->line, ends->column, prefix + "ends_line is yes or no");
        break;
      }
      ends_line = ends->text == "yes";
    }
    static const std::string none;
    ArtRow art{text_value->text, foreground->text, background ? background->text : none, ends_line};
    ArtCheck check = check_row(art);
    if (check.fault != ArtFault::none) {
      ArtPart part = art_fault_part(check.fault);
      const Value* where = part == ArtPart::text         ? text_value
                           : part == ArtPart::foreground ? foreground
                                                         : background;
      if (!where) where = text_value;
      reader.fault(where->line, where->column + check.column - 1,
                   "banner row " + std::to_string(row) + ": " + art_fault_text(check.fault));
      break;
    }
    rows.push_back(art);
    board.art_text.push_back(text_value->text);
  }
  if (!reader.problem().empty()) return {std::nullopt, reader.problem()};
  board.banner = banner_runs(rows);
  return {std::move(board), {}};
}
