#include "door/door_run.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_folder.hpp"

namespace {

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
TEST(DoorRun, TheNodeAndTheLimitsFromTheDropFileAndTheCommandLine) {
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
      {"DOOR.SYS as it is", {"DOOR.SYS", {}, {}, {}}, 6, seconds(1800), minutes(5)},
      {"the idle limit turned off", {"DOOR.SYS", {}, {}, 0}, 6, seconds(1800), std::nullopt},
      {"another idle limit", {"DOOR.SYS", {}, {}, 3}, 6, seconds(1800), minutes(3)},
      {"the minutes and the node given", {"DOOR.SYS", 9, 7, {}}, 9, minutes(7), minutes(5)},
      {"CHAIN.TXT names no node", {"CHAIN.TXT", {}, {}, {}}, 1, seconds(600), minutes(5)},
      {"CHAIN.TXT with the node given", {"CHAIN.TXT", 4, {}, {}}, 4, seconds(600), minutes(5)},
  };
  for (const auto& c : cases) {
    RunOptions options = c.options;
    options.drop_file = folder.file(*options.drop_file);
    DoorRunReading reading = door_run_for(options, StartedOn{true, ""});
    ASSERT_TRUE(reading.run) << c.name << ": " << reading.problem;
    const DoorRun& run = *reading.run;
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
TEST(DoorRun, EveryConnectionKeepsEarlierApplicationsAndHasAnIdleLimit) {
  struct Case {
    const char* name;
    StartedOn started;
    bool on_connection;
  } const cases[] = {
      {"a local terminal", {true, ""}, false},
      {"a socket or a pipe", {false, ""}, true},
      {"a pseudo-terminal sshd made for a caller", {true, "192.0.2.7 50123 192.0.2.1 22"}, true},
  };
  for (const auto& c : cases) {
    DoorRunReading reading = door_run_for(RunOptions{}, c.started);
    ASSERT_TRUE(reading.run) << c.name << ": " << reading.problem;
    EXPECT_EQ(reading.run->keep_backups, c.on_connection) << c.name;
    EXPECT_EQ(reading.run->limits.idle.has_value(), c.on_connection) << c.name;
    if (c.on_connection) {
      EXPECT_EQ(*reading.run->limits.idle, minutes(5)) << c.name;
    }
  }
}

}  // namespace
