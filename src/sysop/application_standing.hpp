#pragma once
#include <string>
#include <vector>

#include "decision/decision_record.hpp"
#include "notify/told_record.hpp"
#include "review/application_folder.hpp"

// Where each application of a folder stands with the sysop, from the
// folder's records: the latest decision's state, else "told" once the
// sysop's mail went, else "new"; and its decisions. A record that cannot
// be read is said (`problem`) and taken as empty: the applications are
// still listed.
class ApplicationStanding {
 public:
  explicit ApplicationStanding(int folder_fd);
  std::string state_of(const FileIdentity& file) const;
  // Fills `entry`'s state and decisions.
  void fill(ApplicationEntry& entry) const;
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  ToldRecord told_;
  DecisionRecord decisions_;
  std::vector<std::string> problems_;
};
