#include "review/application_report.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "console/cp437.hpp"
#include "console/cp437_table.hpp"
#include "run/answer_text.hpp"

namespace {

// The widths of the table's answer columns: the handle, then two answers.
constexpr std::size_t answer_columns[] = {10, 15, 12};

// CP437 as the sysop's terminal shows it.
std::string readable(std::string_view cp437_text, bool utf8) {
  std::string out;
  for (char c : cp437_text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte == 0x7F ? '?' : byte + '@');
    } else if (byte < 0x80) {
      out += c;
    } else if (utf8) {
      cp437::append_utf8(out, byte);
    } else {
      out += '?';
    }
  }
  return out;
}

// Characters that act on a terminal or reorder what follows them rather
// than show: the C1 controls (CSI, OSC among them) and the bidirectional
// formatting characters, and the line and paragraph separators.
bool acts_instead_of_showing(char32_t ch) {
  return (ch >= 0x80 && ch <= 0x9F) || ch == 0x061C || ch == 0x200E || ch == 0x200F ||
         (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

// "<U+202E>"
std::string code_point_text(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(ch));
  return text;
}

// A file name on disk: UTF-8 as the form writes it (a name that is not
// valid UTF-8 is read as CP437), control bytes as ^X and the characters
// that would act on the sysop's terminal as <U+XXXX>.
std::string readable_name(std::string_view name, bool utf8) {
  bool valid = true;
  for (std::size_t i = 0; i < name.size() && valid;) {
    auto next = cp437::next_utf8(name, i);
    valid = next.length != 0;
    i += next.length;
  }
  if (!valid) return readable(name, utf8);
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    auto next = cp437::next_utf8(name, i);
    if (next.length == 1) {
      out += readable(name.substr(i, 1), utf8);
    } else if (acts_instead_of_showing(next.ch)) {
      out += code_point_text(next.ch);
    } else {
      out += utf8 ? std::string(name.substr(i, next.length)) : std::string("?");
    }
    i += next.length;
  }
  return out;
}

std::size_t columns_of(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

// Cut to `width` columns with an ellipsis, then padded.
std::string cell(const std::string& text, std::size_t width, bool utf8) {
  if (columns_of(text) <= width) return text + std::string(width - columns_of(text), ' ');
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size() && shown < width - 1; ++shown) {
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<std::uint8_t>(text[i + length]) & 0xC0) == 0x80)
      ++length;
    out += text.substr(i, length);
    i += length;
  }
  return out + (utf8 ? "\xE2\x80\xA6" : "~");
}

std::string answer(const ApplicationEntry& entry, std::string_view label, bool utf8) {
  const RecordedAnswer* found = entry.record.find(label);
  return found ? readable(found->text, utf8) : "";
}

// A time as the table (local) or the JSON (UTC) writes it.
std::string time_text(std::int64_t seconds, bool utc, const char* format) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (utc) {
    gmtime_r(&time, &parts);
  } else {
    localtime_r(&time, &parts);
  }
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// A JSON string of UTF-8 text (the file name) or of CP437 text (an answer).
std::string json_string(std::string_view text, bool cp437) {
  std::string out = "\"";
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else if (byte >= 0x80 && cp437) {
      cp437::append_utf8(out, byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A label as a key: "Handle", "Phone Number", "#1 Thing to contribute".
std::string key_of(std::string_view label) { return std::string(answer_text::label_key(label)); }

// The JSON array of the keys of the answers `pick` takes.
template <class Pick>
std::string key_list(const ApplicationRecord& record, Pick&& pick) {
  std::string out = "[";
  bool first = true;
  for (const RecordedAnswer& each : record.answers) {
    if (!pick(each)) continue;
    out += (first ? "" : ", ") + json_string(key_of(each.label), true);
    first = false;
  }
  return out + "]";
}

std::string entry_json(const ApplicationEntry& entry, const char* indent) {
  std::string in = std::string(indent) + "  ";
  std::string out = std::string(indent) + "{\n";
  out += in + "\"file\": " + json_string(readable_name(entry.name, true), false) + ",\n";
  out += in + "\"size\": " + std::to_string(entry.size) + ",\n";
  out += in + "\"modified\": \"" + time_text(entry.modified, true, "%Y-%m-%dT%H:%M:%SZ") + "\",\n";
  out += in +
         "\"backup\": " + (entry.backup_number ? std::to_string(*entry.backup_number) : "null") +
         ",\n";
  out += in + "\"backups\": " + std::to_string(entry.backups) + ",\n";
  out += in + "\"complete\": " + (entry.record.complete ? "true" : "false") + ",\n";
  out += in + "\"answers_present\": " + std::to_string(entry.record.answers_present()) + ",\n";
  out += in + "\"answers_asked\": " + std::to_string(entry.record.asked) + ",\n";
  out += in + "\"suspect\": " +
         key_list(entry.record, [](const RecordedAnswer& a) { return a.suspect; }) + ",\n";
  out += in + "\"not_asked\": " +
         key_list(entry.record, [](const RecordedAnswer& a) { return !a.asked; }) + ",\n";
  out += in + "\"answers\": {";
  bool first = true;
  for (const RecordedAnswer& each : entry.record.answers) {
    out += (first ? "\n" : ",\n") + in + "  " + json_string(key_of(each.label), true) + ": " +
           json_string(each.text, true);
    first = false;
  }
  out += (first ? "}\n" : "\n" + in + "}\n");
  return out + indent + "}";
}

}  // namespace

std::string shown_text(std::string_view cp437_text, bool utf8) {
  return readable(cp437_text, utf8);
}

std::string shown_name(std::string_view name, bool utf8) { return readable_name(name, utf8); }

std::size_t name_width(std::string_view name, bool utf8) {
  return columns_of(readable_name(name, utf8));
}

std::string table_header(std::size_t file_width, const FileLabels& labels, bool utf8) {
  // The file column is at least as wide as NAME.APP; the other columns fit
  // 80 together with 12 of it: the handle and the first two answers after
  // it, headed by their labels.
  std::string out = cell("File", std::max<std::size_t>(file_width, 12), utf8);
  for (std::size_t i = 0; i < std::size(answer_columns); ++i) {
    std::string head = i < labels.size() ? readable(key_of(labels[i]), utf8) : "";
    out += " " + cell(head, answer_columns[i], utf8);
  }
  return out + " Ans.   Written          Bak\n";
}

std::string table_row(const ApplicationEntry& entry, std::size_t file_width,
                      const FileLabels& labels, bool utf8) {
  std::string present =
      std::to_string(entry.record.answers_present()) + "/" + std::to_string(entry.record.asked);
  if (!entry.record.complete) present += '*';
  std::string backups = entry.backup_number ? "~" + std::to_string(*entry.backup_number) + "~"
                                            : std::to_string(entry.backups);
  std::string out =
      cell(readable_name(entry.name, utf8), std::max<std::size_t>(file_width, 12), utf8);
  for (std::size_t i = 0; i < std::size(answer_columns); ++i) {
    // The handle is the first line's, under any questionnaire.
    std::string text = i == 0              ? readable(entry.record.handle(), utf8)
                       : i < labels.size() ? answer(entry, labels[i], utf8)
                                           : "";
    out += " " + cell(text, answer_columns[i], utf8);
  }
  out += " " + cell(present, 6, utf8) + " " + time_text(entry.modified, false, "%Y-%m-%d %H:%M") +
         " " + cell(backups, 3, utf8);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

std::string list_table(const std::vector<ApplicationEntry>& entries, const FileLabels& labels,
                       bool utf8) {
  std::size_t file_width = 12;
  for (const auto& entry : entries) file_width = std::max(file_width, name_width(entry.name, utf8));
  std::string out = table_header(file_width, labels, utf8);
  bool any_incomplete = false;
  for (const auto& entry : entries) {
    out += table_row(entry, file_width, labels, utf8);
    any_incomplete |= !entry.record.complete;
  }
  if (any_incomplete) out += incomplete_note;
  return out;
}

std::string show_text(const ApplicationEntry& entry, bool utf8) {
  std::string out;
  for (const RecordedAnswer& each : entry.record.answers) {
    out += readable(key_of(each.label), utf8) + ": " + readable(each.text, utf8) + "\n";
    if (each.suspect) {
      out +=
          "  (suspect: this answer holds a line end or an end-of-file mark, so a line of it may "
          "pass for another answer)\n";
    }
  }
  if (entry.record.nothing_written()) {
    out +=
        "(in progress: nothing is written yet; a run keeps its answers until it ends, or it ended "
        "before the first)\n";
  } else if (!entry.record.complete) {
    out += "(incomplete: " + std::to_string(entry.record.answers_present()) + " of " +
           std::to_string(entry.record.asked) + " answers)\n";
  }
  if (int others = entry.record.answers_not_asked(); others > 0) {
    out += "(written under other questions: " + std::to_string(others) +
           (others == 1 ? " answer has a label" : " answers have labels") +
           " this board does not ask)\n";
  }
  if (entry.backup_number) {
    std::string name = readable_name(entry.name, utf8);
    std::string current = name.substr(name.rfind('/') + 1);
    current = current.substr(0, current.rfind(".~"));
    out += "(backup " + std::to_string(*entry.backup_number) + " of " + current +
           ": an earlier application under that name, kept when a later caller took it)\n";
  }
  return out;
}

std::string list_json_item(const ApplicationEntry& entry) { return entry_json(entry, "  "); }

std::string list_json(const std::vector<ApplicationEntry>& entries) {
  std::string out = "[";
  for (std::size_t i = 0; i < entries.size(); ++i)
    out += (i ? ",\n" : "\n") + list_json_item(entries[i]);
  return out + (entries.empty() ? "]\n" : "\n]\n");
}

std::string show_json(const ApplicationEntry& entry) { return entry_json(entry, "") + "\n"; }
