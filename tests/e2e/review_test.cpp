// The sysop's side, on applications that real runs of the form wrote: the
// list, one application shown, both as JSON; nothing in the folder changes.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "support/command_run.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"

namespace {

const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8"};

// Every name in the folder with its size and time: what must not change.
std::map<std::string, std::pair<long, long>> folder_state(const std::string& folder) {
  std::map<std::string, std::pair<long, long>> state;
  DIR* dir = opendir(folder.c_str());
  while (dirent* each = readdir(dir)) {
    if (std::string(each->d_name) == "..") continue;  // the parent is not ours
    struct stat status {};
    std::string path = folder + "/" + each->d_name;
    if (stat(path.c_str(), &status) == 0) state[each->d_name] = {status.st_size, status.st_mtim.tv_nsec + status.st_mtime * 1000000000L};
  }
  closedir(dir);
  return state;
}

std::string piped(const std::vector<std::string>& answers) {
  std::string keys;
  for (const auto& text : answers) keys += text + "\r";
  return keys;
}

struct ReviewTest : ::testing::Test {
  TempFolder folder;
  void SetUp() override {
    // A whole run, a run whose caller hung up after three answers, an
    // earlier application kept as a backup, and two files that are not
    // applications; a file of another name is not looked at.
    ASSERT_EQ(run_redirected(folder.path(), piped(short_answers()) + "x").status, 0);
    folder.write("ABC.APP.~1~", TempFolder::read_file(folder.file("ABC.APP")));
    auto cut = short_answers("caf\xC3\xA9");  // é, from a UTF-8 terminal
    ASSERT_EQ(run_redirected(folder.path(), piped({cut[0], cut[1], cut[2]})).status, 0);
    folder.write("NOTES.APP", "Dear sysop,\r\nplease let me in.\r\n");
    folder.write("BINARY.APP", std::string("\x7f" "ELF\0\0\1", 7));
    folder.write("readme.txt", "not an application, not looked at\n");
  }
};

TEST_F(ReviewTest, TheListShowsEachApplicationAndNotesWhatIsNotOne) {
  auto before = folder_state(folder.path());
  auto run = run_command(folder.path(), {"--list"}, utf8_locale);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("File         Handle    Groups    Console … Ans.   State    Written"), 0u) << run.out;
  EXPECT_NE(run.out.find("ABC.APP      abc       grp       y         18/18  new      "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("CAFé.APP     café      grp       y         3/18*  new      "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ABC.APP.~1~"), std::string::npos) << "backups only with --all";
  EXPECT_NE(run.err.find("bbsapply: NOTES.APP: not an application (line 1 has no label of the form)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("bbsapply: BINARY.APP: not an application (a binary file)"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("readme"), std::string::npos);
  auto all = run_command(folder.path(), {"--list", ".", "--all", "--json"});
  ASSERT_EQ(all.status, 0) << all.err;
  auto list = nlohmann::json::parse(all.out);
  ASSERT_EQ(list.size(), 3u);
  std::map<std::string, nlohmann::json> by_name;
  for (const auto& entry : list) by_name[entry["file"]] = entry;
  EXPECT_EQ(by_name["ABC.APP"]["backups"], 1);
  EXPECT_EQ(by_name["ABC.APP.~1~"]["backup"], 1);
  EXPECT_EQ(by_name["ABC.APP"]["answers"]["Real Name"], "Real Name");
  EXPECT_EQ(by_name["CAFé.APP"]["answers"]["Handle"], "café");
  EXPECT_EQ(by_name["CAFé.APP"]["complete"], false);
  EXPECT_EQ(by_name["CAFé.APP"]["answers_present"], 3);
  EXPECT_EQ(folder_state(folder.path()), before) << "nothing in the folder is written, moved or touched";
}

TEST_F(ReviewTest, OneApplicationIsShownAsTheCallerTypedIt) {
  auto run = run_command(folder.path(), {"--show", "CAFé.APP"}, utf8_locale);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Handle: café\nGroups: grp\nConsole Copier: y\n(incomplete: 3 of 18 answers)\n");
  auto json = run_command(folder.path(), {"--show", "ABC.APP", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  auto one = nlohmann::json::parse(json.out);
  EXPECT_EQ(one["answers"].size(), 18u);
  EXPECT_EQ(one["complete"], true);
  EXPECT_EQ(one["size"], TempFolder::read_file(folder.file("ABC.APP")).size());
}

// The table: one header, a file column as wide as the longest name (a
// backup's), every column where the header puts it, a name that is not
// UTF-8 read as the CP437 it is, and the note under the table when a row
// is incomplete.
TEST_F(ReviewTest, TheTableHasOneHeaderAndItsColumnsAndTheNoteUnderIt) {
  folder.write("LONGNAME.APP.~42~", TempFolder::read_file(folder.file("ABC.APP")));
  folder.write("CAF\x82.APP", TempFolder::read_file(folder.file("ABC.APP")));
  auto run = run_command(folder.path(), {"--list", "--all"}, utf8_locale);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 7u) << run.out;
  EXPECT_EQ(lines[0].rfind("File              Handle ", 0), 0u) << "the header, as wide as LONGNAME.APP.~42~";
  EXPECT_EQ(run.out.find("File "), 0u);
  EXPECT_EQ(run.out.find("File ", 1), std::string::npos) << "one header for every row";
  std::size_t handle_column = lines[0].find("Handle");
  for (std::size_t i = 1; i <= 5; ++i) {
    // Names in UTF-8 take fewer columns than bytes.
    std::size_t column = 0, byte = 0;
    for (; column < handle_column && byte < lines[i].size(); ++byte) column += (lines[i][byte] & 0xC0) != 0x80;
    EXPECT_EQ(lines[i][byte - 1], ' ') << lines[i];
    EXPECT_NE(lines[i][byte], ' ') << "the handle where the header puts it: " << lines[i];
  }
  EXPECT_NE(run.out.find("\nLONGNAME.APP.~42~ abc "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nCAFé.APP          abc "), std::string::npos) << "read as CP437: " << run.out;
  EXPECT_EQ(lines[6] + "\n", "* incomplete: cut short, being written, or written under other questions\n");
  folder.write("CAFé.APP", TempFolder::read_file(folder.file("ABC.APP")));
  auto complete = run_command(folder.path(), {"--list"}, utf8_locale);
  EXPECT_EQ(complete.out.find("* incomplete"), std::string::npos) << "no note without an incomplete row";
}

// A backup shown on its own says what it is.
TEST_F(ReviewTest, ABackupShownSaysItIsOne) {
  auto text = run_command(folder.path(), {"--show", "ABC.APP.~1~"}, utf8_locale);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("(backup 1 of ABC.APP: "), std::string::npos) << text.out;
  auto json = run_command(folder.path(), {"--show", "ABC.APP.~1~", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["backup"], 1);
  auto current = run_command(folder.path(), {"--show", "ABC.APP"}, utf8_locale);
  EXPECT_EQ(current.out.find("(backup"), std::string::npos);
}

// A run under way keeps its answers in its buffer until it ends: its file
// is empty meanwhile, and is listed and shown as in progress, not skipped.
TEST(Review, AnApplicationInProgressIsListedAndShownAsSo) {
  TempFolder folder;
  PtySession session(folder.path());
  ASSERT_TRUE(session.wait_for_text(14, "Enter Your Handle:"));
  session.send("abc\rgrp\r");
  ASSERT_TRUE(session.wait_for_text(18, "Do You Own A Console Copier?"));
  auto list = run_command(folder.path(), {"--list"}, utf8_locale);
  EXPECT_EQ(list.status, 0) << list.err;
  std::size_t row = list.out.find("\nABC.APP ");
  ASSERT_NE(row, std::string::npos) << list.out << list.err;
  EXPECT_NE(list.out.find(" 0/18* ", row), std::string::npos) << list.out;
  EXPECT_EQ(list.err, "");
  auto shown = run_command(folder.path(), {"--show", "ABC.APP"}, utf8_locale);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out.rfind("(in progress: nothing is written yet", 0), 0u) << shown.out;
  session.hang_up();
  EXPECT_TRUE(session.wait_exit().has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp"}));
}

TEST(Review, ExitStatusesAndTheirOneLineMessages) {
  TempFolder folder;
  mkdir(folder.file("empty").c_str(), 0755);
  folder.write("NOTES.APP", "hello\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // on standard error
  } const cases[] = {
      {{"--list", "empty"}, 1, "bbsapply: empty: no application here"},
      {{"--list", "missing"}, 2, "bbsapply: missing: No such file or directory"},
      {{"--show", "missing.APP"}, 2, "bbsapply: missing.APP: No such file or directory"},
      {{"--show", "NOTES.APP"}, 2, "bbsapply: NOTES.APP: not an application (line 1 has no label of the form)"},
      {{"--show"}, 2, "--show needs an application file"},
      {{"--all"}, 2, "--all goes with --list"},
      {{"--json"}, 2, "--json goes with --list or --show"},
      {{"--list", "--show", "NOTES.APP"}, 2, "--list and --show go one at a time"},
  };
  for (const auto& c : cases) {
    auto run = run_command(folder.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // A script parses the JSON of a folder with nothing in it too.
  auto empty = run_command(folder.path(), {"--list", "empty", "--json"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "[]\n");
}

}  // namespace
