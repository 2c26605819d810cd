#include "board/numbered_key.hpp"

#include <gtest/gtest.h>

namespace {

// A numbered key is read in place, exactly as the numbers are written:
// from 1 to the most, no leading zero, then one of the names it may end in.
TEST(NumberedKey, OnlyAKeyOfANumberInRangeAndAKnownPart) {
  constexpr std::string_view parts[] = {"text", "color"};
  struct Case {
    std::string_view key;
    bool numbered;
  } const cases[] = {
      {"closing.1.text", true},         {"closing.12.color", true},      {"closing.13.text", false},
      {"closing.0.text", false},        {"closing.01.text", false},      {"closing.1.texts", false},
      {"closing.1.", false},            {"closing.1", false},            {"closing.", false},
      {"closing", false},               {"closing1.text", false},        {"closings.1.text", false},
      {"closing..text", false},         {"closing.1x.text", false},      {"closing.99999999999999.text", false},
      {"banner.1.text", false},         {"closing.-1.text", false},      {"abcdefg.1.text", false},
      {"closingx1.text", false},        {"closing.1xtext", false},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_key(c.key, "closing", 12, parts), c.numbered) << c.key;
  // A key that is the prefix alone, cut from a longer text: nothing past
  // its end is read.
  EXPECT_FALSE(numbered_key(std::string_view("closing.1.text").substr(0, 7), "closing", 12, parts));
}

}  // namespace
