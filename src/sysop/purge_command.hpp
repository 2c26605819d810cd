#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "review/application_record.hpp"

// --purge: what goes, and where it is said for the sysop's log.
struct PurgeSettings {
  int older_than_days = 0;
  std::vector<std::string> states = {"approved", "rejected"};
  bool dry_run = false;
  std::chrono::milliseconds folder_wait{30000};
  std::function<void(int severity, const std::string& text)> log = [](int, const std::string&) {};
};

// --purge FOLDER: removes the applications last written more than the
// days ago whose state is one of `states`, each current one with its
// numbered backups, and forgets what the folder's records hold of them;
// saying each file it removes ("removed NAME", or with `dry_run` "would
// remove NAME", nothing removed). Only the program's own files, never one
// whose run is under way; under the folder's lock, which --notify holds
// too. Returns 0 (whether or not anything was old enough), 2 when the
// folder or its records cannot be used.
int purge_command(const std::string& folder, const FileLabels& labels,
                  const PurgeSettings& settings);
