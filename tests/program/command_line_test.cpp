/*
 * Checks how the words of a command line become a CommandLine: an action, the options that go with
 * it, and a problem text. parse_command_line reports a mistake in its result, with the action
 * usage_error and a message that the tests compare word for word, so a changed message has to be
 * changed here too. With no other action named, the action is the form. The tests run from numbers
 * and their bounds through the switches of the form to the character set, the decisions and the
 * purge, and end with combinations that are refused.
 */
#include "program/command_line.hpp"

#include <gtest/gtest.h>

namespace {

// The numbers a sysop gives: every value up to the bound is taken, the one
// past it is a usage error naming the bound.
TEST(CommandLine, NumbersAreTakenUpToTheirBoundsInBothForms) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;  // empty: accepted
    // A pointer to member, so one loop can check minutes, idle or node. It is null in the refused
    // cases, which have no value to look at.
    std::optional<int> CommandLine::*field;
    int value;
  };
  // Both ways of giving a value are covered: as the next word and after '='. "3x" shows that the
  // whole word has to be a number, not just its start, and a missing value gets the same message
  // as a bad one.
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
    // The continue has to come before the field is used below, since a refused case holds a null
    // pointer there.
    if (!c.problem.empty()) {
      EXPECT_EQ(line.action, CommandLine::Action::usage_error) << shown;
      continue;
    }
    EXPECT_EQ(line.action, CommandLine::Action::form) << shown;
    // Compares the optional itself with the number: an option that was never set is empty, equals
    // no number and fails the check without being dereferenced.
    EXPECT_EQ(line.*(c.field), c.value) << shown;
  }
}

// --plain is a switch of the form: it takes no value and goes with no
// other action.
TEST(CommandLine, PlainIsASwitchOfTheForm) {
  CommandLine line = parse_command_line({"--plain", "-d", "DOOR.SYS"});
  EXPECT_EQ(line.action, CommandLine::Action::form);
  EXPECT_TRUE(line.plain);
  // The switch has to reach the options the run is started with, not just the parsed line.
  EXPECT_TRUE(line.run_options().plain);
  EXPECT_FALSE(parse_command_line({}).plain);
  EXPECT_EQ(parse_command_line({"--plain=yes"}).problem, "--plain takes no value");
  // The form is an action like the others, so a switch of the form beside --list or --show is a
  // contradiction and is refused, not ignored.
  EXPECT_EQ(parse_command_line({"--list", "--plain"}).problem, "--plain goes with the form");
  EXPECT_EQ(parse_command_line({"--show", "A.APP", "--plain"}).problem, "--plain goes with the form");
}

}  // namespace

namespace {

// The sysop's decisions and the purge: what each takes, and what goes with what.
// The web page's terminal takes UTF-8: a web caller's set is known before
// anything is asked, unless the sysop gives one.
TEST(CommandLine, AWebCallersCharacterSetIsKnownUnlessTheSysopGivesOne) {
  // Empty means not known beforehand, which differs from any set being assumed.
  EXPECT_EQ(parse_command_line({}).known_charset(), std::nullopt);
  EXPECT_EQ(parse_command_line({"--web-caller"}).known_charset(), Charset::utf8);
  // The given set wins over the UTF-8 that --web-caller brings by itself.
  EXPECT_EQ(parse_command_line({"--web-caller", "--charset=cp437"}).known_charset(), Charset::cp437);
  EXPECT_EQ(parse_command_line({"--charset=cp437"}).known_charset(), Charset::cp437);
}

// A decision is one action, decide, with its kind kept as a word in decision and its file in
// review_path. --note and --reason fill the same field, note, so code that reads it need not know
// which was typed.
TEST(CommandLine, DecisionsAndThePurgeTakeTheirOwnOptions) {
  CommandLine approve = parse_command_line({"--approve", "A.APP", "--note", "welcome", "--on-decision", "hook"});
  EXPECT_EQ(approve.action, CommandLine::Action::decide) << approve.problem;
  EXPECT_EQ(approve.decision, "approved");
  EXPECT_EQ(approve.review_path, "A.APP");
  EXPECT_EQ(approve.note, "welcome");
  EXPECT_EQ(approve.on_decision, "hook");
  CommandLine reject = parse_command_line({"--reject=B.APP", "--reason", "no"});
  EXPECT_EQ(reject.decision, "rejected");
  EXPECT_EQ(reject.note, "no");
  EXPECT_EQ(parse_command_line({"--hold", "C.APP"}).decision, "held");

  // --state may be repeated for a purge, and the states are kept in the order given. --list uses
  // the same field but takes just one, as the refused cases show.
  CommandLine purge = parse_command_line({"--purge", "/srv", "--older-than", "30", "--state", "held", "--state",
                                          "new", "--dry-run"});
  EXPECT_EQ(purge.action, CommandLine::Action::purge) << purge.problem;
  EXPECT_EQ(purge.older_than, 30);
  EXPECT_EQ(purge.states, (std::vector<std::string>{"held", "new"}));
  EXPECT_TRUE(purge.dry_run);
  EXPECT_EQ(parse_command_line({"--list", ".", "--state", "told"}).states, std::vector<std::string>{"told"});

  // Each entry is a command line and the exact problem it must give. They cover a missing value,
  // two actions or decisions at once, an option without the action it belongs to, a number past
  // its bound (36501 against 36500), and an address with a line end in it or with nothing in it.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--approve"}, "--approve needs an application file"},
      {{"--approve", "A.APP", "--hold", "A.APP"}, "--hold: one decision at a time"},
      {{"--list", ".", "--reject", "A.APP"}, "--reject goes with no other action"},
      {{"--note", "x"}, "--note, --reason and --on-decision go with --approve, --reject or --hold"},
      {{"--list", ".", "--on-decision", "x"},
       "--note, --reason and --on-decision go with --approve, --reject or --hold"},
      {{"--purge", "."}, "--purge needs --older-than DAYS"},
      {{"--purge", ".", "--older-than", "36501"}, "--older-than needs a whole number from 0 to 36500"},
      {{"--purge", ".", "--older-than", "1", "--state", "gone"},
       "--state is new, told, approved, rejected or held"},
      {{"--list", ".", "--state", "new", "--state", "told"}, "--list takes one --state"},
      {{"--show", "A.APP", "--state", "new"}, "--state goes with --list or --purge"},
      {{"--list", ".", "--dry-run"}, "--older-than and --dry-run go with --purge"},
      {{"--list", ".", "--digest"}, "--digest goes with --notify"},
      {{"--notify", ".", "--mail-to", "sys\nop@example.org"}, "--mail-to needs the sysop's address, in printable ASCII"},
      {{"--notify", ".", "--mail-to="}, "--mail-to needs the sysop's address, in printable ASCII"},
      {{"--list="}, "--list needs a folder, or none for this one"},
  };
  for (const auto& [arguments, problem] : refused) {
    CommandLine line = parse_command_line(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::usage_error) << arguments.front();
    EXPECT_EQ(line.problem, problem) << arguments.front();
  }
  // The accepted counterpart of the refused --digest above: the same switch is fine once the
  // action is --notify.
  EXPECT_EQ(parse_command_line({"--notify", ".", "--mail-to", "s@example.org", "--digest"}).action,
            CommandLine::Action::notify);
}

}  // namespace
