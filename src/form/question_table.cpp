#include "form/question_table.hpp"

#include <string_view>

namespace {

// Each label as it reads, and below it the colour of every character as a
// hex digit: F bright white, B light cyan, 3 cyan, 9 light blue, 1 blue,
// 8 grey. The words run through F B 3 9 1 and then 8; a space is printed
// with the word after it, in F, except where a label keeps the colour of the
// character before it (labels 3, 9 and 10).
struct LabelArt {
  std::string_view text;
  std::string_view colors;
};

// clang-format off
constexpr LabelArt label_art[] = {
    {"Enter Your Handle:",
     "FB391FFB39FFB39188"},
    {"Group Affiliations:",
     "FB391FFB39188888888"},
    {"Do You Own A Console Copier?",
     "FBFFB3FFB33FFFB39188FFB39188"},
    {"Years Experience:",
     "FB391FFB391888888"},
    {"Real Name:",
     "FB39FFB399"},
    {"Phone Number (If Applying As Distro. Site, Enter Board Number)",
     "FB391FFB3918FFB3FFB391888FFBFFB39188FFB398FFB391FFB391FFB39188"},
    {"Name Some References",
     "FB39FFB39FFB39188888"},
    {"Newest Warez:",
     "FB3918FFB3918"},
    {"What Would You Contribute To ",  // and the board's short name, painted by the rule
     "FB399FB3911FB33FB391888888FBB"},
    {"Pursuade Me!",
     "FB3918888FB3"},
};
// clang-format on

// The label as runs of one colour each.
PaintedLabel paint(const LabelArt& art) {
  PaintedLabel label;
  for (std::size_t i = 0; i < art.text.size(); ++i) {
    char digit = art.colors[i];
    int color = digit <= '9' ? digit - '0' : digit - 'A' + 10;
    if (label.empty() || label.back().color != color) label.push_back({color, ""});
    label.back().text += art.text[i];
  }
  return label;
}

// Label 9 ends with the board's short name and a question mark, one word
// painted as every word is: 15, 11, 3, 9, 1, then 8.
PaintedLabel label_with_short_name(const LabelArt& art, const std::string& short_name) {
  constexpr char word_colors[] = "FB391";
  std::string text = std::string(art.text) + short_name + "?";
  std::string colors(art.colors);
  for (std::size_t i = 0; colors.size() < text.size(); ++i) colors += i < 5 ? word_colors[i] : '8';
  return paint(LabelArt{text, colors});
}

}  // namespace

std::vector<QuestionGroup> question_table(const Board& board) {
  using S = AnswerSlot;
  const std::vector<std::string> one{""};
  const std::vector<std::string> three{"1) ", "2) ", "3) "};
  return {
      {paint(label_art[0]), false, false, one, {S::handle}},
      {paint(label_art[1]), false, true, one, {S::groups}},
      {paint(label_art[2]), false, true, one, {S::console_copier}},
      {paint(label_art[3]), false, true, one, {S::experience}},
      {paint(label_art[4]), false, true, one, {S::real_name}},
      {paint(label_art[5]), true, true, one, {S::phone_number}},
      {paint(label_art[6]), true, true, three, {S::reference_1, S::reference_2, S::reference_3}},
      {paint(label_art[7]),
       true,
       true,
       three,
       {S::newest_warez_1, S::newest_warez_2, S::newest_warez_3}},
      {label_with_short_name(label_art[8], board.short_name),
       true,
       true,
       three,
       {S::contribution_1, S::contribution_2, S::contribution_3}},
      {paint(label_art[9]), true, true, three, {S::comment_1, S::comment_2, S::comment_3}},
  };
}
