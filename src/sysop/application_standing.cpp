/*
 * Combines the told record and the decision record of one folder, both built once in the
 * constructor, into one state per file.
 */
#include "sysop/application_standing.hpp"

ApplicationStanding::ApplicationStanding(int folder_fd) : told_(folder_fd), decisions_(folder_fd) {
  if (!told_.problem().empty()) problems_.push_back(told_.problem());
  if (!decisions_.problem().empty()) problems_.push_back(decisions_.problem());
}

std::string ApplicationStanding::state_of(const FileIdentity& file) const {
  std::vector<DecisionMade> made = decisions_.decisions_of(file);
  // Decisions are appended, so a file held and later approved answers "approved".
  if (!made.empty()) return made.back().state;
  return told_.told_file(file) ? "told" : "new";
}

void ApplicationStanding::fill(ApplicationEntry& entry) const {
  entry.decisions = decisions_.decisions_of(entry.identity);
  entry.state = state_of(entry.identity);
}
