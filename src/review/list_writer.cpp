/*
 * Lays out applications as a table or a JSON array, one entry at a time, so that a caller need not
 * hold them all. The column widths are settled when the writer is built, so the longest name must
 * be measured with name_width before that; then entry is called for each application in turn, and
 * end once after the last. The count of entries written decides what goes before each, and flags
 * gathered from the table's rows decide the notes under it.
 */
#include "review/list_writer.hpp"

#include <algorithm>

#include "review/application_report.hpp"
#include "review/report_text.hpp"

using namespace report_text;

namespace {

// The file column is at least as wide as NAME.APP; the handle's takes 10
// where there is room.
constexpr std::size_t least_file_width = 12;
constexpr std::size_t handle_width = 10;
constexpr std::size_t least_column = 4;
// What a row holds beside the answers: " Ans.  " (6), " " and the state
// (8), " " and the time (16), " " and the backups (4: "~99~").
constexpr std::size_t state_width = 8;
constexpr std::size_t backups_width = 4;
// 38 in all. The widths in row and the spacing of the titles in header must agree with this sum,
// or the table no longer lines up or fits.
constexpr std::size_t fixed_columns = 1 + 6 + 1 + state_width + 1 + 16 + 1 + backups_width;

// The first asked answer under that key, masked when private. An answer read under a foreign label
// is not matched, and the cell stays blank when nothing is.
std::string answer(const ApplicationEntry& entry, std::string_view label_key, bool utf8) {
  for (const RecordedAnswer& each : entry.record.answers) {
    if (each.asked && key_of(each.label) == label_key)
      return each.kept_private ? std::string("***") : readable(each.text, utf8);
  }
  return {};
}

}  // namespace

ListWriter::ListWriter(bool json, std::size_t file_width, FileLabels labels, bool utf8,
                       const ListLayout& layout)
    : json_(json),
      file_width_(std::max(file_width, least_file_width)),
      labels_(std::move(labels)),
      utf8_(utf8) {
  columns_ = layout.columns;
  // By default the first two answers after the handle.
  if (columns_.empty()) {
    // Starts at 1 because label 0 is the handle's, which has its own column. With fewer than two
    // labels no column is added.
    for (std::size_t i = 1; i < labels_.size() && i <= 2; ++i)
      columns_.push_back(std::string(key_of(labels_[i].label)));
  }
  // The handle and the columns share what the terminal's width leaves, a
  // blank before each.
  std::size_t room =
      layout.width > file_width_ + fixed_columns ? layout.width - file_width_ - fixed_columns : 0;
  std::size_t count = columns_.size() + 1;
  // The sizes are unsigned, so each subtraction is guarded against wrapping below zero. At width
  // 80 with a file column of 12 and two columns, 30 are left; less three blanks, 27; the handle
  // takes 9 and each column 9, which fills the 80 exactly.
  room = room > count ? room - count : 0;
  std::size_t handle = std::min(handle_width, std::max(least_column, room / count));
  room = room > handle ? room - handle : 0;
  widths_.push_back(handle);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // What does not divide evenly goes to the leftmost columns, one each: 19 over two gives 10 and
    // 9. The loop does not run without columns, so nothing is divided by zero.
    std::size_t share = room / columns_.size() + (i < room % columns_.size() ? 1 : 0);
    // The least width holds even when no room is left, so on a narrow terminal the rows run past
    // its edge.
    widths_.push_back(std::max(least_column, share));
  }
}

std::string ListWriter::header() const {
  std::string out = cell("File", file_width_, utf8_) + " " +
                    cell(readable(key_of(labels_.empty() ? "Handle: " : labels_[0].label), utf8_),
                         widths_[0], utf8_);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    out += " " + cell(readable(columns_[i], utf8_), widths_[i + 1], utf8_);
  return out + " Ans.   State    Written          Bak\n";
}

std::string ListWriter::row(const ApplicationEntry& entry) const {
  std::string present =
      std::to_string(entry.record.answers_present()) + "/" + std::to_string(entry.record.asked);
  // Three of five answers in a file cut short show as 3/5*.
  if (!entry.record.complete) present += '*';
  // A backup shows its own number, as ~2~; a current file shows how many backups lie beside it.
  std::string backups = entry.backup_number ? "~" + std::to_string(*entry.backup_number) + "~"
                                            : std::to_string(entry.backups);
  std::string name = readable_name(entry.name, utf8_) + (entry.ours ? "" : "!");
  // The handle is the first line's, under any questionnaire.
  std::string out = cell(name, file_width_, utf8_) + " " +
                    cell(readable(entry.record.handle(), utf8_), widths_[0], utf8_);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    out += " " + cell(answer(entry, columns_[i], utf8_), widths_[i + 1], utf8_);
  out += " " + cell(present, 6, utf8_) + " " + cell(entry.state, state_width, utf8_) + " " +
         time_text(entry.modified, false, "%Y-%m-%d %H:%M") + " " +
         cell(backups, backups_width, utf8_);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

std::string ListWriter::entry(const ApplicationEntry& entry) {
  std::string out;
  if (json_) {
    // The separator goes before each object, never after, since the writer cannot know which is
    // the last.
    out = (written_ == 0 ? "[\n" : ",\n") + application_json(entry, "  ", true);
  } else {
    // The header waits for the first row, so an empty table prints nothing at all.
    if (written_ == 0) out = header();
    out += row(entry);
    any_incomplete_ |= !entry.record.complete;
    any_not_ours_ |= !entry.ours;
  }
  ++written_;
  return out;
}

std::string ListWriter::end() const {
  // The opening bracket comes with the first entry, so an empty array has to be written whole
  // here.
  if (json_) return written_ == 0 ? "[]\n" : "\n]\n";
  return std::string(any_incomplete_ ? incomplete_note : "") + (any_not_ours_ ? not_ours_note : "");
}

// Must measure the name as row prints it, with the same conversion and the one column for "!".
std::size_t name_width(std::string_view name, bool utf8, bool ours) {
  return columns_of(readable_name(name, utf8)) +
         (ours ? 0 : 1);  // the mark of a file not the program's
}

namespace {

std::string written_whole(bool json, const std::vector<ApplicationEntry>& entries,
                          const FileLabels& labels, bool utf8) {
  // A first pass over the names, because the file column's width has to be known before the first
  // row goes out.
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
  // The JSON form uses neither labels nor widths, so none are passed.
  return written_whole(true, entries, {}, true);
}
