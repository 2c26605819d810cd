/*
 * Works out the colour of each label character a second time, by a plain statement of the rule,
 * and compares it with what painted_label() gives for the built-in questions. The runs of a label
 * are first spread into one colour a character, so the test does not depend on where the runs are
 * cut. Label 9 holds the board's short name and is compared with label_9() instead of a fixed
 * text.
 */
#include "board/questionnaire.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "support/board_look.hpp"

namespace {

// The colour of every character by the labels' rule: in each word the
// characters take 15, 11, 3, 9, 1 and from the sixth on 8; a space takes 15.
// Then the four deviations.
std::vector<int> colors_by_rule(const std::string& label, int number) {
  constexpr int sequence[] = {15, 11, 3, 9, 1};
  std::vector<int> colors;
  // Counts the characters of the current word and goes back to 0 at a space: Handle: gets 15, 11,
  // 3, 9, 1, 8, 8.
  int in_word = 0;
  for (char c : label) {
    if (c == ' ') {
      colors.push_back(15);
      in_word = 0;
    } else {
      colors.push_back(in_word < 5 ? sequence[in_word] : 8);
      ++in_word;
    }
  }
  // The position is used as an index unchecked, so each piece must stand in the label of its
  // number.
  auto at = [&](const std::string& piece) { return label.find(piece); };
  if (number == 3) colors[at("Own A") + 3] = 3;
  if (number == 5) colors[at("Name:") + 4] = 9;
  if (number == 6) colors[at("Site,") + 4] = 8;
  if (number == 9 || number == 10) {
    // Going from left to right from 1, each space takes the colour already settled for the
    // character before it.
    for (std::size_t i = 1; i < label.size(); ++i) {
      if (label[i] == ' ') colors[i] = colors[i - 1];
    }
  }
  return colors;
}

TEST(PaintedLabel, EveryLabelCharacterIsPaintedByTheRuleAndItsDeviations) {
  const Board& board = built_in_board();
  const auto& table = board.questions.groups;
  ASSERT_EQ(table.size(), 10u);
  const char* expected_labels[] = {
      "Enter Your Handle:", "Group Affiliations:", "Do You Own A Console Copier?", "Years Experience:",
      "Real Name:", "Phone Number (If Applying As Distro. Site, Enter Board Number)",
      "Name Some References", "Newest Warez:", nullptr, "Pursuade Me!"};
  for (std::size_t g = 0; g < table.size(); ++g) {
    std::string text;
    std::vector<int> colors;
    PaintedText label = painted_label(table[g], board.short_name);
    for (const auto& run : label) {
      text += run.text;
      colors.insert(colors.end(), run.text.size(), run.color);
    }
    EXPECT_EQ(text, expected_labels[g] ? std::string(expected_labels[g]) : label_9());
    EXPECT_EQ(colors, colors_by_rule(text, static_cast<int>(g) + 1)) << "label " << g + 1;
    EXPECT_EQ(label.front().color, 15);
  }
  // Label 9's spaces, as the deviation names them.
  std::string label9 = "What Would You Contribute To VX?";  // the board VX, as the rule names it
  std::vector<int> space_colors;
  auto colors9 = colors_by_rule(label9, 9);
  for (std::size_t i = 0; i < label9.size(); ++i) if (label9[i] == ' ') space_colors.push_back(colors9[i]);
  // The last letters of What, Would, You, Contribute and To are the 4th, 5th, 3rd, 10th and 2nd of
  // their words, which gives 9, 1, 3, 8 and 11.
  EXPECT_EQ(space_colors, (std::vector<int>{9, 1, 3, 8, 11}));
}

}  // namespace
#include "support/board_look.hpp"
