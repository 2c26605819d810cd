#pragma once
#include <string>

#include "review/file_identity.hpp"

// Where the run that writes an application stands, looked at on the file
// itself (never following a link): ended (no run holds it locked), under
// way, or no file of that name to look at; and the file as it stands.
struct RunStanding {
  enum class State { ended, under_way, gone };
  State state = State::gone;
  FileIdentity file;
  std::string why;  // of `gone`: the system's word, or "not an application file"
};
RunStanding run_standing(int folder_fd, const std::string& name);
