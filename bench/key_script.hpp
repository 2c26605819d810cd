#pragma once
#include <string>
#include <vector>

// The keys of one whole application, each sent on its own as a caller
// types: eighteen answers (one of them a hundred characters long, so that
// it wraps), each ended by Enter; the key that ends the sign-off is sent
// apart. Each key names the phase its output belongs to.
struct ScriptedKey {
  std::string bytes;
  std::string phase;
  bool typed_at_end = false;  // a character typed at the end of an answer
};

std::vector<ScriptedKey> application_keys();

// The same keys as one string, the last Enter included.
std::string all_application_keys();
