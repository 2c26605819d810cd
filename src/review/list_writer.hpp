#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "review/application_folder.hpp"

// What the table shows beside the file and the handle: the answers by
// their labels (without colon and blanks, CP437; none: the first two
// answers after the handle), and the terminal's width they share.
struct ListLayout {
  std::vector<std::string> columns;
  std::size_t width = 80;
};

// --list's output, written a file at a time however many the folder has:
// a table that fits the layout's width (one line a file, newest first:
// file, handle, the layout's answers headed by their labels; the answers
// present of those asked, with * when the file is incomplete; when it was
// written, in local time; its numbered backups), its header before the
// first row and, where a row was incomplete, a note under the last; or a
// JSON array of the objects --show --json gives.
class ListWriter {
 public:
  // `file_width`: the columns the longest name takes (name_width).
  ListWriter(bool json, std::size_t file_width, FileLabels labels, bool utf8,
             const ListLayout& layout = {});
  // What goes out for the next file.
  std::string entry(const ApplicationEntry& entry);
  // What goes out after the last.
  std::string end() const;
  std::size_t written() const { return written_; }

 private:
  std::string header() const;
  std::string row(const ApplicationEntry& entry) const;

  bool json_;
  std::size_t file_width_;
  FileLabels labels_;
  bool utf8_;
  std::vector<std::string> columns_;  // the answers shown, by label
  std::vector<std::size_t> widths_;   // the handle's, then each column's
  std::size_t written_ = 0;
  bool any_incomplete_ = false;
  bool any_not_ours_ = false;
};

// The columns a file's name takes in the table (with its mark, when it is
// not the program's own).
std::size_t name_width(std::string_view name, bool utf8, bool ours);

inline constexpr const char* incomplete_note =
    "* incomplete: cut short, being written, or written under other questions\n";
inline constexpr const char* not_ours_note =
    "! not this program's file: another user's, or linked elsewhere\n";

// The whole of --list's output for `entries`, as ListWriter writes it.
std::string list_table(const std::vector<ApplicationEntry>& entries, const FileLabels& labels,
                       bool utf8);
std::string list_json(const std::vector<ApplicationEntry>& entries);
