// The four layouts: which line holds what the door uses, and the bounds of
// each value. A line the door does not use is never checked.
#include <chrono>

#include "door/drop_file.hpp"
#include "door/drop_file_lines.hpp"
#include "door/node.hpp"

namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// No limit is longer than a day.
constexpr int day_in_minutes = 24 * 60;
// 86400, the same bound as the 1440 minutes above, for the formats that count in seconds.
constexpr int day_in_seconds = 24 * 60 * 60;
constexpr int highest_descriptor = 1 << 20;

bool looks_like_number(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// All five lines are read before any value is used. The fallbacks only fill the DropFile until
// parse_drop_file looks at lines.problem() and, if it is set, discards the result.
void door32_sys(DropFileLines& lines, DropFile& drop) {
  auto comm = lines.number(1, "comm type", 2);
  auto handle = lines.number(2, "the comm or socket handle", highest_descriptor);
  auto left = lines.number(9, "minutes left", day_in_minutes);
  auto emulation = lines.number(10, "emulation", 255);
  auto node = lines.number(11, "node", highest_node);
  if (comm) drop.comm_type = static_cast<DropFile::CommType>(*comm);
  drop.handle = handle.value_or(-1);
  drop.time_left = minutes(left.value_or(0));
  drop.ansi = emulation.value_or(1) != 0;  // 0 is plain ASCII
  drop.node = node;
}

void door_sys(DropFileLines& lines, DropFile& drop) {
  drop.node = lines.number(4, "node", highest_node);
  // Seconds on line 18; the minutes on line 19 where 18 is empty or holds
  // no number at all (a number out of bounds is still wrong).
  if (looks_like_number(lines.text(18))) {
    drop.time_left = seconds(lines.number(18, "seconds left", day_in_seconds).value_or(0));
  } else {
    drop.time_left = minutes(lines.number(19, "minutes left", day_in_minutes).value_or(0));
  }
  std::string_view graphics = lines.text(20);
  // Setting bit 0x20 folds ASCII letters to lower case ('G', 47 hex, becomes 67) and leaves '7' as
  // it is, since 37 hex already has the bit. The length is tested first, so both indexes exist.
  auto is = [&](const char* code) {
    return graphics.size() == 2 && (graphics[0] | 0x20) == (code[0] | 0x20) &&
           (graphics[1] | 0x20) == (code[1] | 0x20);
  };
  // GR and 7E need no branch of their own: ansi is true from the start.
  if (is("ng")) {
    drop.ansi = false;
  } else if (!is("gr") && !is("7e")) {
    lines.fault(20, "graphics is not GR, NG or 7E");
  }
}

// Takes no node from the text: parse_drop_file has already set it from the file's name.
void dorinfo(DropFileLines& lines, DropFile& drop) {
  drop.ansi = lines.number(10, "graphics", 255).value_or(1) != 0;
  drop.time_left = minutes(lines.number(12, "minutes left", day_in_minutes).value_or(0));
}

// Leaves the node empty, so whoever uses the DropFile has to choose one. The time is in seconds
// here, in minutes for dorinfo.
void chain_txt(DropFileLines& lines, DropFile& drop) {
  drop.ansi = lines.number(14, "ANSI", 255).value_or(1) != 0;
  drop.time_left = seconds(lines.number(16, "seconds allowed", day_in_seconds).value_or(0));
}

struct Layout {
  DropFile::Format format;
  const char* name;
  // At least the highest line number its reader asks for; a reader that starts using a later line
  // needs this raised with it.
  std::size_t lines_needed;  // the last line used
  void (*read)(DropFileLines&, DropFile&);
};
constexpr Layout layouts[] = {
    {DropFile::Format::door32_sys, "door32.sys", 11, door32_sys},
    {DropFile::Format::door_sys, "door.sys", 20, door_sys},
    {DropFile::Format::dorinfo, "dorinfo.def", 12, dorinfo},
    {DropFile::Format::chain_txt, "chain.txt", 16, chain_txt},
};

const Layout& layout_of(DropFile::Format format) {
  for (const auto& layout : layouts) {
    if (layout.format == format) return layout;
  }
  // Keeps the returned reference valid for a format that has no entry; a new format therefore
  // needs its row above, or it is read as DOOR32.SYS.
  return layouts[0];
}

}  // namespace

const char* format_name(DropFile::Format format) { return layout_of(format).name; }

DropFileReading parse_drop_file(DropFile::Format format, std::string_view text,
                                int node_from_name) {
  const Layout& layout = layout_of(format);
  DropFileLines lines(text);
  // Checked before any line is read, so a short file gets one message about its length, such as
  // "has 1 line, 11 are needed", instead of a complaint about a single value.
  if (lines.count() < layout.lines_needed) {
    return {std::nullopt, "has " + std::to_string(lines.count()) +
                              (lines.count() == 1 ? " line, " : " lines, ") +
                              std::to_string(layout.lines_needed) + " are needed"};
  }
  DropFile drop;
  drop.format = format;
  if (format == DropFile::Format::dorinfo) drop.node = node_from_name;
  layout.read(lines, drop);
  // The readers return nothing; what they found wrong is gathered in lines, and a single problem
  // means no DropFile at all.
  if (!lines.problem().empty()) return {std::nullopt, lines.problem()};
  return {drop, {}};
}
