#include "terminal/terminal_traits.hpp"

#include <gtest/gtest.h>

namespace {

// An MTTS name's bits, up to the seven digits the standard's bits take;
// anything else is no declaration.
TEST(TerminalTraits, AnMttsNameDeclaresItsBitsAndNothingElseDoes) {
  EXPECT_EQ(TerminalTraits::declared_by("MTTS 271"), TerminalTraits{271});
  EXPECT_TRUE(TerminalTraits::declared_by("MTTS 64")->screen_reader());
  EXPECT_FALSE(TerminalTraits::declared_by("MTTS 64")->ansi());
  EXPECT_EQ(TerminalTraits::declared_by("MTTS 1000000"), TerminalTraits{1000000});
  EXPECT_EQ(TerminalTraits::declared_by("MTTS 10000000"), TerminalTraits{10000000});
  for (const char* not_one : {"MTTS ", "MTTS", "XTERM", "MTTS 27x", "mtts 271", "MTTS 10000010", "MTTS 99999999"})
    EXPECT_FALSE(TerminalTraits::declared_by(not_one).has_value()) << not_one;
}

}  // namespace
