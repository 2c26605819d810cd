#include "program/run_policy.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_folder.hpp"

namespace {

struct RunPolicyReading {
  std::optional<RunPolicy> run;
  std::string problem;
};

// The policy of a run started so, its drop file read as the program reads it.
RunPolicyReading run_policy_of(const RunOptions& options, const StartedOn& started) {
  if (!options.drop_file) return {run_policy_for(options, started), {}};
  DropFileReading drop = read_drop_file(*options.drop_file);
  if (!drop.drop) return {std::nullopt, drop.problem};
  return {run_policy_for(options, started, &*drop.drop), {}};
}

using std::chrono::minutes;
using std::chrono::seconds;

std::string lines_of(std::size_t count, std::map<std::size_t, std::string> given) {
  std::string text;
  for (std::size_t line = 1; line <= count; ++line) text += (given.count(line) ? given[line] : "7") + "\r\n";
  return text;
}

// What a door run takes from its drop file and its command line: the node,
// the time left (minutes on the command line, the file's own unit in the
// file) and the idle limit (five minutes unless told, never with 0).
TEST(RunPolicy, TheNodeAndTheLimitsFromTheDropFileAndTheCommandLine) {
  TempFolder folder;
  folder.write("DOOR.SYS", lines_of(31, {{1, "COM1:"}, {4, "6"}, {18, "1800"}, {19, "30"}, {20, "GR"}}));
  folder.write("CHAIN.TXT", lines_of(31, {{14, "1"}, {16, "600"}}));
  struct Case {
    const char* name;
    RunOptions options;
    int node;
    std::optional<RunLimits::Duration> time_left;
    std::optional<RunLimits::Duration> idle;
  };
  const Case cases[] = {
      {"DOOR.SYS as it is", {"DOOR.SYS", {}, {}, {}, false}, 6, seconds(1800), minutes(5)},
      {"the idle limit turned off", {"DOOR.SYS", {}, {}, 0, false}, 6, seconds(1800), std::nullopt},
      {"another idle limit", {"DOOR.SYS", {}, {}, 3, false}, 6, seconds(1800), minutes(3)},
      {"the minutes and the node given", {"DOOR.SYS", 9, 7, {}, false}, 9, minutes(7), minutes(5)},
      {"CHAIN.TXT names no node", {"CHAIN.TXT", {}, {}, {}, false}, 1, seconds(600), minutes(5)},
      {"CHAIN.TXT with the node given", {"CHAIN.TXT", 4, {}, {}, false}, 4, seconds(600), minutes(5)},
  };
  for (const auto& c : cases) {
    RunOptions options = c.options;
    options.drop_file = folder.file(*options.drop_file);
    RunPolicyReading reading = run_policy_of(options, StartedOn{true, "", "", false, ""});
    ASSERT_TRUE(reading.run) << c.name << ": " << reading.problem;
    const RunPolicy& run = *reading.run;
    EXPECT_TRUE(run.door) << c.name;
    EXPECT_TRUE(run.keep_backups) << c.name;
    EXPECT_EQ(run.place.node, c.node) << c.name;
    EXPECT_EQ(run.limits.time_left, c.time_left) << c.name;
    EXPECT_EQ(run.limits.idle, c.idle) << c.name;
    std::string logged = door_log_line(run.place, RunReport{}).text;
    std::string place = "node " + std::to_string(c.node) + " (";
    EXPECT_EQ(logged.rfind(place, 0), 0u) << c.name << ": " << logged;
  }
}

// Wherever a stranger can call, an earlier application of the same stem
// is kept and a caller who leaves is not waited for; only a person at the
// local terminal has the form as on a PC of their own.
TEST(RunPolicy, EveryConnectionKeepsEarlierApplicationsAndHasAnIdleLimit) {
  struct Case {
    const char* name;
    StartedOn started;
    bool on_connection;
  } const cases[] = {
      {"a local terminal", {true, "", "xterm", false, ""}, false},
      {"a socket or a pipe", {false, "", "", false, ""}, true},
      {"a pseudo-terminal sshd made for a caller", {true, "192.0.2.7 50123 192.0.2.1 22", "", false, ""}, true},
      {"sshd's pipes (ssh -T)", {false, "192.0.2.7 50123 192.0.2.1 22", "", false, ""}, true},
  };
  for (const auto& c : cases) {
    RunPolicyReading reading = run_policy_of(RunOptions{}, c.started);
    ASSERT_TRUE(reading.run) << c.name << ": " << reading.problem;
    EXPECT_EQ(reading.run->keep_backups, c.on_connection) << c.name;
    EXPECT_EQ(reading.run->limits.idle.has_value(), c.on_connection) << c.name;
    if (c.on_connection) {
      EXPECT_EQ(*reading.run->limits.idle, minutes(5)) << c.name;
    }
  }
}

// A caller over SSH is logged with the address sshd names, written as a
// TCP caller's is.
TEST(RunPolicy, ACallerOverSshIsLoggedWithTheAddressSshdNames) {
  struct Case {
    const char* ssh_connection;
    const char* peer;
  } const cases[] = {
      {"192.0.2.7 50123 192.0.2.1 22", "192.0.2.7:50123"},
      {"2001:db8::7 50123 2001:db8::1 2222", "[2001:db8::7]:50123"},
      {"garbled", ""},
  };
  for (const auto& c : cases) {
    RunPolicyReading reading = run_policy_of(RunOptions{}, StartedOn{true, c.ssh_connection, "xterm", false, ""});
    ASSERT_TRUE(reading.run);
    EXPECT_TRUE(reading.run->logged()) << c.ssh_connection;
    EXPECT_EQ(reading.run->place.peer, c.peer) << c.ssh_connection;
  }
  RunPolicyReading local = run_policy_of(RunOptions{}, StartedOn{true, "", "xterm", false, ""});
  EXPECT_FALSE(local.run->logged());
  EXPECT_FALSE(local.run->web) << "a caller of the web page only with --web-caller";
  RunOptions web_options;
  web_options.web = true;
  RunPolicyReading web = run_policy_of(web_options, StartedOn{false, "", "", false, ""});
  EXPECT_TRUE(web.run->web);
  EXPECT_EQ(web.run->place.via, "web page");
  // Without a pseudo-terminal (ssh -T) the caller is logged all the same.
  RunPolicyReading piped = run_policy_of(RunOptions{}, StartedOn{false, "192.0.2.7 50123 192.0.2.1 22", "", false, ""});
  EXPECT_TRUE(piped.run->logged());
  EXPECT_EQ(piped.run->place.peer, "192.0.2.7:50123");
}

// The plain form is chosen by the drop file, by --plain, or by a local
// terminal whose TERM is dumb; a connection's TERM is not the caller's.
TEST(RunPolicy, ThePlainFormIsChosenByTheDropFilePlainOrADumbTerminal) {
  TempFolder folder, with_ansi;
  folder.write("DOOR.SYS", lines_of(31, {{1, "COM1:"}, {20, "NG"}}));
  with_ansi.write("DOOR.SYS", lines_of(31, {{1, "COM1:"}, {20, "GR"}}));
  struct Case {
    const char* name;
    RunOptions options;
    StartedOn started;
    bool ansi;
  } const cases[] = {
      {"a local terminal", {}, {true, "", "xterm-256color", false, ""}, true},
      {"TERM=dumb", {}, {true, "", "dumb", false, ""}, false},
      {"TERM=dumb over SSH", {}, {true, "192.0.2.7 50123 192.0.2.1 22", "dumb", false, ""}, false},
      {"TERM=dumb with a pipe", {}, {false, "", "dumb", false, ""}, true},
      {"--plain", {{}, {}, {}, {}, true}, {false, "", "", false, ""}, false},
      {"a drop file without ANSI", {folder.file("DOOR.SYS"), {}, {}, {}, false}, {true, "", "xterm", false, ""}, false},
      {"a drop file with ANSI", {with_ansi.file("DOOR.SYS"), {}, {}, {}, false}, {true, "", "xterm", false, ""}, true},
      {"a drop file with ANSI and --plain", {with_ansi.file("DOOR.SYS"), {}, {}, {}, true}, {true, "", "", false, ""}, false},
  };
  for (const auto& c : cases) {
    RunPolicyReading reading = run_policy_of(c.options, c.started);
    ASSERT_TRUE(reading.run) << c.name << ": " << reading.problem;
    EXPECT_EQ(reading.run->ansi, c.ansi) << c.name;
  }
}

}  // namespace
