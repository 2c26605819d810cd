#include "program/command_line.hpp"

#include <gtest/gtest.h>

namespace {

// The numbers a sysop gives: every value up to the bound is taken, the one
// past it is a usage error naming the bound.
TEST(CommandLine, NumbersAreTakenUpToTheirBoundsInBothForms) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;  // empty: accepted
    std::optional<int> CommandLine::*field;
    int value;
  };
  const Case cases[] = {
      {{"--minutes", "1440"}, "", &CommandLine::minutes, 1440},
      {{"--minutes=1"}, "", &CommandLine::minutes, 1},
      {{"--minutes", "1441"}, "--minutes needs a whole number from 0 to 1440", nullptr, 0},
      {{"--idle", "0"}, "", &CommandLine::idle, 0},
      {{"--idle=1440"}, "", &CommandLine::idle, 1440},
      {{"--idle", "-1"}, "--idle needs a whole number from 0 to 1440", nullptr, 0},
      {{"--node", "65535"}, "", &CommandLine::node, 65535},
      {{"--node", "65536"}, "--node needs a whole number from 0 to 65535", nullptr, 0},
      {{"--node", "3x"}, "--node needs a whole number from 0 to 65535", nullptr, 0},
      {{"--node"}, "--node needs a whole number from 0 to 65535", nullptr, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += argument + " ";
    CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.problem, c.problem) << shown;
    if (!c.problem.empty()) {
      EXPECT_EQ(line.action, CommandLine::Action::usage_error) << shown;
      continue;
    }
    EXPECT_EQ(line.action, CommandLine::Action::form) << shown;
    EXPECT_EQ(line.*(c.field), c.value) << shown;
  }
}

// --plain is a switch of the form: it takes no value and goes with no
// other action.
TEST(CommandLine, PlainIsASwitchOfTheForm) {
  CommandLine line = parse_command_line({"--plain", "-d", "DOOR.SYS"});
  EXPECT_EQ(line.action, CommandLine::Action::form);
  EXPECT_TRUE(line.plain);
  EXPECT_TRUE(line.run_options().plain);
  EXPECT_FALSE(parse_command_line({}).plain);
  EXPECT_EQ(parse_command_line({"--plain=yes"}).problem, "--plain takes no value");
  EXPECT_EQ(parse_command_line({"--list", "--plain"}).problem, "--plain goes with the form");
  EXPECT_EQ(parse_command_line({"--show", "A.APP", "--plain"}).problem, "--plain goes with the form");
}

}  // namespace
