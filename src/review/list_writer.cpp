#include "review/list_writer.hpp"

#include <algorithm>

#include "review/application_report.hpp"
#include "review/report_text.hpp"

using namespace report_text;

namespace {

// The widths of the table's answer columns: the handle, then two answers.
constexpr std::size_t answer_columns[] = {10, 15, 12};
// The file column is at least as wide as NAME.APP.
constexpr std::size_t least_file_width = 12;

std::string answer(const ApplicationEntry& entry, std::string_view label, bool utf8) {
  const RecordedAnswer* found = entry.record.find(label);
  return found ? readable(found->text, utf8) : "";
}

// The other columns fit 80 together with 12 of the file's: the handle and
// the first two answers after it, headed by their labels.
std::string table_header(std::size_t file_width, const FileLabels& labels, bool utf8) {
  std::string out = cell("File", file_width, utf8);
  for (std::size_t i = 0; i < std::size(answer_columns); ++i) {
    std::string head = i < labels.size() ? readable(key_of(labels[i].label), utf8) : "";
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
  std::string name = readable_name(entry.name, utf8) + (entry.ours ? "" : "!");
  std::string out = cell(name, file_width, utf8);
  for (std::size_t i = 0; i < std::size(answer_columns); ++i) {
    // The handle is the first line's, under any questionnaire.
    std::string text = i == 0              ? readable(entry.record.handle(), utf8)
                       : i < labels.size() ? answer(entry, labels[i].label, utf8)
                                           : "";
    out += " " + cell(text, answer_columns[i], utf8);
  }
  out += " " + cell(present, 6, utf8) + " " + time_text(entry.modified, false, "%Y-%m-%d %H:%M") +
         " " + cell(backups, 3, utf8);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

}  // namespace

ListWriter::ListWriter(bool json, std::size_t file_width, FileLabels labels, bool utf8)
    : json_(json),
      file_width_(std::max(file_width, least_file_width)),
      labels_(std::move(labels)),
      utf8_(utf8) {}

std::string ListWriter::entry(const ApplicationEntry& entry) {
  std::string out;
  if (json_) {
    out = (written_ == 0 ? "[\n" : ",\n") + application_json(entry, "  ");
  } else {
    if (written_ == 0) out = table_header(file_width_, labels_, utf8_);
    out += table_row(entry, file_width_, labels_, utf8_);
    any_incomplete_ |= !entry.record.complete;
    any_not_ours_ |= !entry.ours;
  }
  ++written_;
  return out;
}

std::string ListWriter::end() const {
  if (json_) return written_ == 0 ? "[]\n" : "\n]\n";
  return std::string(any_incomplete_ ? incomplete_note : "") + (any_not_ours_ ? not_ours_note : "");
}

std::size_t name_width(std::string_view name, bool utf8, bool ours) {
  return columns_of(readable_name(name, utf8)) + (ours ? 0 : 1);  // the mark of a file not the program's
}

namespace {

std::string written_whole(bool json, const std::vector<ApplicationEntry>& entries,
                          const FileLabels& labels, bool utf8) {
  std::size_t file_width = 0;
  for (const auto& entry : entries)
    file_width = std::max(file_width, name_width(entry.name, utf8, entry.ours));
  ListWriter writer(json, file_width, labels, utf8);
  std::string out;
  for (const auto& entry : entries) out += writer.entry(entry);
  return out + writer.end();
}

}  // namespace

std::string list_table(const std::vector<ApplicationEntry>& entries, const FileLabels& labels,
                       bool utf8) {
  return written_whole(false, entries, labels, utf8);
}

std::string list_json(const std::vector<ApplicationEntry>& entries) {
  return written_whole(true, entries, {}, true);
}
