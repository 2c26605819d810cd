/*
 * Turns one application, already read into an entry, into a JSON object for scripts or lines of
 * text for the sysop. Both forms walk the record's answers in file order, name each by its label's
 * key, and add what the entry knows beside the record: backups, ownership, state and decisions.
 * Private answers are withheld here, not by the reader, and both switches for it are off by
 * default, so a caller whose output goes further must ask.
 */
#include "review/application_report.hpp"

#include "file/application_format.hpp"
#include "review/report_text.hpp"

using namespace report_text;

namespace {

// The JSON array of the keys of the answers `pick` takes.
template <class Pick>
std::string key_list(const ApplicationRecord& record, Pick&& pick) {
  std::string out = "[";
  bool first = true;
  for (const RecordedAnswer& each : record.answers) {
    // An answer passed over leaves `first` as it is, so no comma leads the list: taking the second
    // and third of three gives ["B", "C"], taking none gives [].
    if (!pick(each)) continue;
    out += (first ? "" : ", ") + json_string(key_of(each.label), true);
    first = false;
  }
  return out + "]";
}

}  // namespace

// The text ends at the closing brace with no line end, so that a list can put a comma after it;
// show_json adds its own. json_string is given true with labels and answers, which are CP437, and
// false with names, states and notes, which are UTF-8 by then.
std::string application_json(const ApplicationEntry& entry, const char* indent, bool mask_private) {
  std::string in = std::string(indent) + "  ";
  std::string out = std::string(indent) + "{\n";
  out += in + "\"file\": " + json_string(readable_name(entry.name, true), false) + ",\n";
  out += in + "\"size\": " + std::to_string(entry.size) + ",\n";
  out += in + "\"modified\": \"" + time_text(entry.modified, true, "%Y-%m-%dT%H:%M:%SZ") + "\",\n";
  out += in +
         "\"backup\": " + (entry.backup_number ? std::to_string(*entry.backup_number) : "null") +
         ",\n";
  out += in + "\"backups\": " + std::to_string(entry.backups) + ",\n";
  out += in + "\"ours\": " + (entry.ours ? "true" : "false") + ",\n";
  out += in + "\"complete\": " + (entry.record.complete ? "true" : "false") + ",\n";
  // Counts the asked answers alone, so it can be less than the keys under "answers": three asked
  // answers and one under a foreign label give 3 here, four keys there and one key in "not_asked".
  out += in + "\"answers_present\": " + std::to_string(entry.record.answers_present()) + ",\n";
  out += in + "\"answers_asked\": " + std::to_string(entry.record.asked) + ",\n";
  out += in + "\"suspect\": " +
         key_list(entry.record, [](const RecordedAnswer& a) { return a.suspect; }) + ",\n";
  out += in + "\"not_asked\": " +
         key_list(entry.record, [](const RecordedAnswer& a) { return !a.asked; }) + ",\n";
  // The answers whose group the form did not ask this caller.
  out += in + "\"skipped\": [";
  // These are bare labels, not answers, so key_list cannot take them; they have no line in the
  // file and so no key under "answers".
  for (std::size_t i = 0; i < entry.record.skipped.size(); ++i)
    out += (i == 0 ? "" : ", ") + json_string(key_of(entry.record.skipped[i]), true);
  out += "],\n";
  // Each answer's kind, as the board says what it takes.
  out += in + "\"kinds\": {";
  bool first_kind = true;
  for (const RecordedAnswer& each : entry.record.answers) {
    // An answer the questionnaire does not ask was read without a kind, so it has none to give.
    if (!each.asked) continue;
    out += (first_kind ? "" : ", ") + json_string(key_of(each.label), true) + ": " +
           json_string(each.kind, true);
    first_kind = false;
  }
  out += "},\n";
  out += in + "\"state\": " + json_string(entry.state, false) + ",\n";
  out += in + "\"decisions\": [";
  for (std::size_t i = 0; i < entry.decisions.size(); ++i) {
    const DecisionMade& each = entry.decisions[i];
    out += std::string(i == 0 ? "" : ", ") + "{\"time\": \"" +
           time_text(each.time, true, "%Y-%m-%dT%H:%M:%SZ") +
           "\", \"state\": " + json_string(each.state, false) +
           ", \"note\": " + json_string(each.note, false) + "}";
  }
  out += "],\n";
  out += in + "\"answers\": {";
  bool first = true;
  for (const RecordedAnswer& each : entry.record.answers) {
    // The mask brings its own quotes because it does not pass through json_string. The key stays,
    // so a reader of the JSON still sees that the answer was given.
    out +=
        (first ? "\n" : ",\n") + in + "  " + json_string(key_of(each.label), true) + ": " +
        (mask_private && each.kept_private ? std::string("\"***\"") : json_string(each.text, true));
    first = false;
  }
  // With no answers the braces close on one line, as {}; otherwise the closing one gets a line of
  // its own.
  out += (first ? "}\n" : "\n" + in + "}\n");
  return out + indent + "}";
}

std::string shown_text(std::string_view cp437_text, bool utf8) {
  return readable(cp437_text, utf8);
}

std::string shown_name(std::string_view name, bool utf8) { return readable_name(name, utf8); }

std::string show_text(const ApplicationEntry& entry, bool utf8, bool leave_private_out) {
  std::string out;
  for (const RecordedAnswer& each : entry.record.answers) {
    // Passing on here also drops the suspect note of a private answer.
    if (leave_private_out && each.kept_private) {
      out += readable(key_of(each.label), utf8) +
             ": (private: left out here; bbsapply --show shows it)\n";
      continue;
    }
    out += readable(key_of(each.label), utf8) + ": " + readable(each.text, utf8) + "\n";
    if (each.suspect) {
      out +=
          "  (suspect: this answer holds a line end or an end-of-file mark, so a line of it may "
          "pass for another answer)\n";
    }
  }
  for (const std::string& skipped : entry.record.skipped)
    out += readable(key_of(skipped), utf8) + ": (not asked)\n";
  // Tested before completeness, since a record without answers would otherwise read as "0 of N
  // answers".
  if (entry.record.nothing_written()) {
    out +=
        "(in progress: nothing is written yet; a run keeps its answers until it ends, or it ended "
        "before the first)\n";
  } else if (!entry.record.complete) {
    // The two numbers can be equal: a file with all its answers whose last line lacks its CR LF is
    // still incomplete.
    out += "(incomplete: " + std::to_string(entry.record.answers_present()) + " of " +
           std::to_string(entry.record.asked) + " answers)\n";
  }
  if (int others = entry.record.answers_not_asked(); others > 0) {
    out += "(written under other questions: " + std::to_string(others) +
           (others == 1 ? " answer has a label" : " answers have labels") +
           " this board does not ask)\n";
  }
  if (!entry.ours) out += "(not this program's file: another user's, or linked elsewhere)\n";
  if (entry.backup_number) {
    std::string name = readable_name(entry.name, utf8);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken.
    std::string current = application_format::name_kind(name.substr(name.rfind('/') + 1)).base;
    out += "(backup " + std::to_string(*entry.backup_number) + " of " + current +
           ": an earlier application under that name, kept when a later caller took it)\n";
  }
  // A new application with no decisions gets no state line; one that is "told" does, even before
  // any decision.
  if (entry.state != "new" || !entry.decisions.empty()) out += "State: " + entry.state + "\n";
  for (const DecisionMade& each : entry.decisions) {
    // The time is local here, while the JSON gives UTC. The note goes through readable_name, not
    // readable, because it is UTF-8 and not CP437.
    out += "Decided " + time_text(each.time, false, "%Y-%m-%d %H:%M") + ": " + each.state +
           (each.note.empty() ? std::string() : " (" + readable_name(each.note, utf8) + ")") + "\n";
  }
  return out;
}

std::string show_json(const ApplicationEntry& entry) { return application_json(entry, "") + "\n"; }
