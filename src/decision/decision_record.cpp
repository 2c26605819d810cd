/*
 * Keeps a list of decisions as a text file: a heading line, then one line per entry. text_of and
 * entry_of are the two directions of one line format and have to change together. Constructing a
 * DecisionRecord reads the file into memory and ends with either its entries or a problem;
 * decisions_of answers from that copy. Writing goes through change, which takes the lock, reads
 * the record afresh, lets the caller edit a copy of the entries and replaces the whole file.
 */
#include "decision/decision_record.hpp"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "file/record_file.hpp"
#include "file/whole_file.hpp"

namespace {

constexpr std::size_t largest_record = std::size_t{16} * 1024 * 1024;
constexpr const char* first_line = "bbsapply decisions 1";
// In the order of DecisionEntry::Reply: text_of indexes this list by the enum's value and entry_of
// casts the position back, so reordering either one would change what stored lines mean.
constexpr const char* reply_words[] = {"none", "due", "sent"};

// text_of writes a state without asking here, so a new state has to be added to this list as well,
// or a record holding it is refused when next read.
bool known_state(const std::string& state) {
  return state == "approved" || state == "rejected" || state == "held";
}

}  // namespace

// "INODE SIZE SECONDS NANOSECONDS TIME STATE REPLY NAME<TAB>NOTE", the
// name and the note escaped (so neither holds a tab or a line end).
std::string DecisionRecord::text_of(const std::vector<DecisionEntry>& entries) {
  std::string text = std::string(first_line) + "\n";
  for (const DecisionEntry& each : entries) {
    text += std::to_string(static_cast<unsigned long long>(each.file.inode)) + " " +
            std::to_string(each.file.size) + " " + std::to_string(each.file.changed_seconds) + " " +
            std::to_string(each.file.changed_nanoseconds) + " " + std::to_string(each.made.time) +
            " " + each.made.state + " " + reply_words[static_cast<int>(each.reply)] + " " +
            record_file::escaped(each.name) + "\t" + record_file::escaped(each.made.note) + "\n";
  }
  return text;
}

std::optional<DecisionEntry> DecisionRecord::entry_of(const std::string& line) {
  std::istringstream fields(line);
  DecisionEntry entry;
  unsigned long long inode = 0;
  std::string reply;
  if (!(fields >> inode >> entry.file.size >> entry.file.changed_seconds >>
        entry.file.changed_nanoseconds >> entry.made.time >> entry.made.state >> reply))
    return std::nullopt;
  entry.file.inode = static_cast<ino_t>(inode);
  if (!known_state(entry.made.state)) return std::nullopt;
  std::size_t which = 0;
  while (which < std::size(reply_words) && reply != reply_words[which]) ++which;
  if (which == std::size(reply_words)) return std::nullopt;
  entry.reply = static_cast<DecisionEntry::Reply>(which);
  // Exactly one space is taken after the reply word; further spaces count as part of the name,
  // which is why the name is not read with >>.
  if (fields.get() != ' ') return std::nullopt;
  std::string rest;
  std::getline(fields, rest);
  // The first tab ends the name: "A.APP<TAB>" gives an empty note, while a line without a tab is
  // refused.
  std::size_t tab = rest.find('\t');
  if (tab == std::string::npos) return std::nullopt;
  entry.name = record_file::unescaped(rest.substr(0, tab));
  entry.made.note = record_file::unescaped(rest.substr(tab + 1));
  return entry;
}

DecisionRecord::DecisionRecord(int folder_fd) {
  WholeFile file = read_whole_file(folder_fd, file_name, largest_record, false);
  // Only a file that does not exist counts as an empty record; any other fault sets the problem.
  if (file.fault == WholeFile::Fault::cannot_open && file.error_number == ENOENT) return;
  if (file.fault != WholeFile::Fault::none) {
    problem_ = std::string(file_name) + ": " +
               (file.fault == WholeFile::Fault::too_large ? std::string("larger than 16 MiB")
                : file.error_number ? std::string(std::strerror(file.error_number))
                                    : std::string("not a plain file of ours"));
    return;
  }
  std::istringstream lines(file.text);
  std::string line;
  if (!std::getline(lines, line) || line != first_line) {
    problem_ = std::string(file_name) + ": not a record of this program";
    return;
  }
  while (std::getline(lines, line)) {
    auto entry = entry_of(line);
    if (!entry) {
      problem_ = std::string(file_name) +
                 ": a line is not what this program writes: " + line.substr(0, 40);
      // The entries before the bad line go too, and change stops at the problem, so a partly read
      // record is never written back over the file.
      entries_.clear();
      return;
    }
    entries_.push_back(std::move(*entry));
  }
}

std::vector<DecisionMade> DecisionRecord::decisions_of(const FileIdentity& file) const {
  std::vector<DecisionMade> made;
  for (const DecisionEntry& each : entries_) {
    if (each.file == file) made.push_back(each.made);
  }
  return made;
}

std::string DecisionRecord::change(int folder_fd, std::chrono::milliseconds wait,
                                   const std::function<void(std::vector<DecisionEntry>&)>& edit) {
  // Taken before the record is read and kept until return, so the entries edited are those being
  // replaced.
  RecordLock lock(folder_fd, file_name, wait);
  if (!lock.held()) return lock.problem();
  DecisionRecord record(folder_fd);
  if (!record.problem().empty()) return record.problem();
  std::vector<DecisionEntry> entries = record.entries();
  edit(entries);
  // An edit that leaves the entries equal writes nothing and returns the same empty string as a
  // success.
  if (entries == record.entries()) return {};
  std::string failed = record_file::replace(folder_fd, file_name, text_of(entries));
  return failed.empty() ? std::string() : std::string(file_name) + ": " + failed;
}
