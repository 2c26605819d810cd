/*
 * Spells out a fixed set of answers as single keystrokes, an Enter after each, and can join them
 * into one string.
 */
#include "key_script.hpp"

std::vector<ScriptedKey> application_keys() {
  const std::vector<std::string> answers = {
      "Cobalt", "Night Owls", "Yes", "9", "Robin Vale", "555-0177",
      std::string("A long reference: ") + std::string(82, 'x'), "Midnight Exchange", "Parallax",
      "Starfall", "Ironwood", "Lantern", "Door games", "Art packs", "A fast line",
      "I call every night", "I upload a lot", "Please!"};
  const int group_of[] = {1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10};
  std::vector<ScriptedKey> keys;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    std::string group = "group " + std::to_string(group_of[i]);
    for (char c : answers[i]) keys.push_back({std::string(1, c), group, true});
    bool last = i + 1 == answers.size();
    // `last` is tested first so that group_of[i + 1] stays inside the array.
    bool last_of_group = last || group_of[i + 1] != group_of[i];
    std::string next = last ? "closing message and first pass" : "group " + std::to_string(group_of[i + 1]);
    // An Enter is counted with what it brings: after "Cobalt" it is "group 2", after the first of
    // the three answers in group 7 still "group 7".
    keys.push_back({"\r", last_of_group ? next : group, false});
  }
  return keys;
}

std::string all_application_keys() {
  std::string keys;
  for (const auto& key : application_keys()) keys += key.bytes;
  return keys;
}
