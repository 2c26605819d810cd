#pragma once
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "review/application_folder.hpp"
#include "review/file_identity.hpp"

// The sysop's decisions on the applications of a folder, kept in the
// folder itself (`.bbsapply-decisions`), every one: a decision changed is a
// later entry, the earlier kept. An application is known by its file as it
// stands (FileIdentity), so a numbered backup keeps its decisions under its
// new name. Each entry notes whether the applicant's reply is due, sent,
// or none is mailed: a reply is noted sent before it goes, and due again
// if it did not, so that none goes twice.
struct DecisionEntry {
  enum class Reply { none, due, sent };
  FileIdentity file;
  std::string name;  // the file's name when it was decided
  DecisionMade made;
  Reply reply = Reply::none;
  bool operator==(const DecisionEntry&) const = default;
};

class DecisionRecord {
 public:
  static constexpr const char* file_name = ".bbsapply-decisions";

  // Reads the record of the folder `folder_fd` as it stands (none yet: an
  // empty one); a record that cannot be read leaves `problem` set.
  explicit DecisionRecord(int folder_fd);

  const std::string& problem() const { return problem_; }
  const std::vector<DecisionEntry>& entries() const { return entries_; }
  // An application's decisions, oldest first.
  std::vector<DecisionMade> decisions_of(const FileIdentity& file) const;

  // Changes the record of `folder_fd` by `edit`, under its lock (waited
  // for `wait`): read again, edited, replaced whole, so that two sysops
  // deciding at once keep both. Empty, or what failed (nothing changed).
  static std::string change(int folder_fd, std::chrono::milliseconds wait,
                            const std::function<void(std::vector<DecisionEntry>&)>& edit);

  // The record's text, and an entry's line read back (none: not one of ours).
  static std::string text_of(const std::vector<DecisionEntry>& entries);
  static std::optional<DecisionEntry> entry_of(const std::string& line);

 private:
  std::vector<DecisionEntry> entries_;
  std::string problem_;
};
