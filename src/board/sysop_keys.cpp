/*
 * Checks and takes over the sysop's texts by one table, which gives each key its member and the
 * checks it needs. Reading starts from the defaults, overwrites a member only once its text has
 * passed, and stops at the first fault. Filling a reply goes by the same list of marks as the
 * check, so a mark the check lets through is one the filling replaces.
 */
#include "board/sysop_keys.hpp"

#include <algorithm>

#include "board/board_text_rules.hpp"

namespace {

struct SysopKey {
  const char* key;
  std::string SysopTexts::*target;
  bool marks;    // a text with the reply's marks in it
  bool address;  // an address: no blank in it
};
constexpr SysopKey sysop_keys[] = {
    {"reply.approved", &SysopTexts::reply_approved, true, false},
    {"reply.rejected", &SysopTexts::reply_rejected, true, false},
    {"reply.held", &SysopTexts::reply_held, true, false},
    {"reply.subject", &SysopTexts::reply_subject, true, false},
    {"mail.from", &SysopTexts::mail_from, false, true},
    {"decision.command", &SysopTexts::decision_command, false, false},
};

constexpr std::size_t longest_text = 4000;

// Where in `text` a mark that is not one of the reply's stands (its
// byte offset), or npos.
std::size_t unknown_mark(std::string_view text) {
  // A lone "{" counts as unknown too, so a text with marks cannot hold that brace as plain text.
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    bool known = std::any_of(std::begin(reply_marks), std::end(reply_marks), [&](const char* mark) {
      return text.substr(at, std::string_view(mark).size()) == mark;
    });
    if (!known) return at;
  }
  return std::string_view::npos;
}

// Printable text of one line: UTF-8 as the reader took it, no control byte.
bool one_line(std::string_view text) {
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and pass for
  // control characters.
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

const std::string& SysopTexts::reply_to(std::string_view state) const {
  static const std::string none;
  return state == "approved"   ? reply_approved
         : state == "rejected" ? reply_rejected
         : state == "held"     ? reply_held
                               : none;
}

bool sysop_key(const std::string& key) {
  return std::any_of(std::begin(sysop_keys), std::end(sysop_keys),
                     [&](const SysopKey& each) { return key == each.key; });
}

SysopTexts read_sysop_texts(BoardFileReader& reader, const SysopTexts* defaults) {
  SysopTexts texts = defaults ? *defaults : SysopTexts{};
  for (const SysopKey& each : sysop_keys) {
    bool needed = !defaults && std::string_view(each.key) == "reply.subject";
    const BoardFileReader::Value* value = reader.value(each.key, needed);
    if (!value) continue;
    const std::string& text = value->text;
    std::string what;
    std::size_t at = 0;
    // Empty is a fault for the subject only; under another key an empty text replaces the default.
    if (text.empty() && std::string_view(each.key) == "reply.subject") {
      what = "is empty";
    } else if (text.size() > longest_text) {
      what = "is too long (at most " + std::to_string(longest_text) + " bytes)";
      at = longest_text;
    } else if (!one_line(text)) {
      what = "holds a control character (a line break is written \\n)";
      at = static_cast<std::size_t>(
          std::find_if(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }) -
          text.begin());
    } else if (each.marks && (at = unknown_mark(text)) != std::string::npos) {
      what = "names a mark it has not: its marks are {handle}, {note}, {short_name} and {name}";
    } else if (each.address && text.find(' ') != std::string::npos) {
      what = "is an address, without blanks";
      at = text.find(' ');
    }
    if (!what.empty()) {
      // The offset counts bytes, the column characters: with one "é" before the fault the offset
      // is 2, but the column moves by 1.
      reader.fault(value->line,
                   value->column + static_cast<int>(character_count(text.substr(0, at))),
                   std::string(each.key) + " " + what);
      // This key's member and those of later keys keep their defaults.
      return texts;
    }
    texts.*each.target = text;
  }
  return texts;
}

std::string filled_reply(std::string_view text, const ReplyValues& values) {
  // In the order of reply_marks: the index of the mark found picks the value.
  const std::string_view filled[] = {values.handle, values.note, values.short_name, values.name};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, 2) == "\\n") {
      out += '\n';
      at += 2;
      continue;
    }
    bool replaced = false;
    for (std::size_t i = 0; i < std::size(reply_marks) && !replaced; ++i) {
      std::string_view mark = reply_marks[i];
      if (text.substr(at, mark.size()) != mark) continue;
      // The value is not searched in its turn: a note that reads "{handle}" goes out as it is.
      out += filled[i];
      at += mark.size();
      replaced = true;
    }
    if (!replaced) out += text[at++];
  }
  return out;
}
