/*
 * Builds drop files of four formats as text, spoils one value at a time and checks what is read
 * from them or the exact words of the refusal. Parsing is tested in layers: parse_drop_file on
 * text, drop_file_name on the path, and read_drop_file on real files, where the name picks the
 * format and a socket descriptor named in the file is checked as well. The small builders fill in
 * the lines that matter to a test and leave the rest at a filler value.
 */
#include "door/drop_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "door/drop_file_name.hpp"
#include "support/temp_folder.hpp"

namespace {

using Format = DropFile::Format;
using std::chrono::minutes;
using std::chrono::seconds;

// A file of `count` lines as a board writes them, the lines given by number
// replaced; the others hold a plausible value.
std::string lines_of(std::size_t count, std::map<std::size_t, std::string> given, const std::string& end = "\r\n") {
  std::string text;
  for (std::size_t line = 1; line <= count; ++line) text += (given.count(line) ? given[line] : "7") + end;
  return text;
}
std::string door32(std::string comm, std::string handle, std::string minutes_left, std::string node,
                   std::string emulation = "1") {
  return lines_of(11, {{1, comm}, {2, handle}, {4, "Board 2.1"}, {6, "Jane Doe"}, {9, minutes_left},
                       {10, emulation}, {11, node}});
}
std::string door_sys(std::string node, std::string seconds_left, std::string minutes_left, std::string graphics,
                     std::size_t count = 31) {
  return lines_of(count, {{1, "COM1:"}, {4, node}, {10, "Jo Tester"}, {14, ""}, {17, "12/01/26"},
                          {18, seconds_left}, {19, minutes_left}, {20, graphics}});
}
// This format has no line for the node, so it must come from the file's name.
std::string dorinfo(std::string graphics, std::string minutes_left) {
  return lines_of(13, {{1, "Quillmoor Test Board"}, {4, "COM1"}, {5, "38400 BAUD,N,8,1"}, {10, graphics},
                       {12, minutes_left}, {13, "-1"}});
}
std::string chain(std::string ansi, std::string seconds_allowed) {
  return lines_of(31, {{2, "JOT"}, {3, "Jo Tester"}, {14, ansi}, {16, seconds_allowed}, {21, "38400"}});
}

TEST(DropFile, EachFormatGivesItsNodeTimeAndAnsiAndRefusesWhatIsWrong) {
  struct Case {
    const char* name;
    Format format;
    std::string text;
    std::string problem;  // empty: well formed
    std::optional<int> node;
    seconds time_left;
    bool ansi;
  };
  // Removes the final CR LF, two bytes, so that the file ends right after the node.
  std::string no_last_end = door32("2", "5", "30", "4");
  no_last_end.resize(no_last_end.size() - 2);
  std::string end_of_file_mark = no_last_end + "\x1a";  // the last line reads "4^Z"
  // For a case with a problem, the node, time and ANSI columns are placeholders that the loop does
  // not compare. Both time limits are one day: 1440 minutes or 86400 seconds. In DOOR.SYS, seconds
  // that are empty or a word give way to the minutes, so "soon" with 45 means 45 minutes, but
  // 86401 is a number and is refused even with good minutes beside it. The twenty-digit node does
  // not fit in 64 bits, yet is reported as written. In the LF case the emulation is the filler 7
  // and still counts as ANSI.
  const Case cases[] = {
      {"DOOR32.SYS", Format::door32_sys, door32("2", "5", "30", "4"), "", 4, minutes(30), true},
      {"DOOR32.SYS, LF ended", Format::door32_sys, lines_of(11, {{1, "0"}, {9, "9"}, {11, "1"}}, "\n"), "", 1,
       minutes(9), true},
      {"no last line end", Format::door32_sys, no_last_end, "", 4, minutes(30), true},
      {"CR CR LF line ends, converted twice", Format::door32_sys, lines_of(11, {{1, "0"}, {9, "9"}, {11, "3"}}, "\r\r\n"),
       "", 3, minutes(9), true},
      {"the end-of-file byte right after the last value", Format::door32_sys, end_of_file_mark, "", 4, minutes(30),
       true},
      {"an end-of-file byte, blanks and an empty line at the end", Format::door32_sys,
       door32("2", "5", "30", "4") + "\r\n  \x1a", "", 4, minutes(30), true},
      {"blanks around numbers", Format::door32_sys, door32(" 1", "0 ", "\t60", "2"), "", 2, minutes(60), true},
      {"emulation 0 is plain ASCII", Format::door32_sys, door32("2", "5", "30", "4", "0"), "", 4, minutes(30), false},
      {"ten lines", Format::door32_sys, lines_of(10, {}), "has 10 lines, 11 are needed", {}, {}, true},
      {"empty", Format::door32_sys, "", "has 0 lines, 11 are needed", {}, {}, true},
      {"a word for the comm type", Format::door32_sys, door32("two", "5", "30", "4"),
       "line 1: comm type is not a number", {}, {}, true},
      {"comm type 3", Format::door32_sys, door32("3", "5", "30", "4"), "line 1: comm type 3 is more than 2", {}, {},
       true},
      {"negative minutes", Format::door32_sys, door32("2", "5", "-3", "4"), "line 9: minutes left -3 is negative",
       {}, {}, true},
      {"more than a day", Format::door32_sys, door32("2", "5", "1441", "4"),
       "line 9: minutes left 1441 is more than 1440", {}, {}, true},
      {"a node past 65535", Format::door32_sys, door32("2", "5", "30", "65536"),
       "line 11: node 65536 is more than 65535", {}, {}, true},
      {"a huge number", Format::door32_sys, door32("2", "5", "30", "99999999999999999999"),
       "line 11: node 99999999999999999999 is more than 65535", {}, {}, true},
      {"DOOR.SYS", Format::door_sys, door_sys("2", "3600", "60", "GR"), "", 2, seconds(3600), true},
      {"DOOR.SYS, the long form", Format::door_sys, door_sys("12", "90", "1", "7E", 52), "", 12, seconds(90), true},
      {"DOOR.SYS without ANSI", Format::door_sys, door_sys("2", "3600", "60", "NG"), "", 2, seconds(3600), false},
      {"DOOR.SYS, minutes where the seconds are empty", Format::door_sys, door_sys("2", "", "45", "gr"), "", 2,
       minutes(45), true},
      {"DOOR.SYS, seconds that are no number", Format::door_sys, door_sys("2", "soon", "45", "GR"), "", 2,
       minutes(45), true},
      {"DOOR.SYS, seconds past a day", Format::door_sys, door_sys("2", "86401", "45", "GR"),
       "line 18: seconds left 86401 is more than 86400", {}, {}, true},
      {"DOOR.SYS, neither", Format::door_sys, door_sys("2", "", "x", "GR"), "line 19: minutes left is not a number",
       {}, {}, true},
      {"DOOR.SYS, unknown graphics", Format::door_sys, door_sys("2", "60", "1", "RIP"),
       "line 20: graphics is not GR, NG or 7E", {}, {}, true},
      {"DOOR.SYS, too short", Format::door_sys, door_sys("2", "60", "1", "GR", 19), "has 19 lines, 20 are needed",
       {}, {}, true},
      {"DORINFO", Format::dorinfo, dorinfo("1", "45"), "", 5, minutes(45), true},
      {"DORINFO without ANSI", Format::dorinfo, dorinfo("0", "45"), "", 5, minutes(45), false},
      {"DORINFO, minutes that are no number", Format::dorinfo, dorinfo("1", "lots"),
       "line 12: minutes left is not a number", {}, {}, true},
      {"CHAIN.TXT", Format::chain_txt, chain("1", "3600"), "", {}, seconds(3600), true},
      {"CHAIN.TXT without ANSI", Format::chain_txt, chain("0", "3600"), "", {}, seconds(3600), false},
      {"CHAIN.TXT, seconds past a day", Format::chain_txt, chain("1", "100000"),
       "line 16: seconds allowed 100000 is more than 86400", {}, {}, true},
  };
  for (const auto& c : cases) {
    // The 5 is the node taken from a file name. The DORINFO cases return it, DOOR32.SYS and
    // DOOR.SYS use their own line instead, and CHAIN.TXT leaves the node empty.
    auto reading = parse_drop_file(c.format, c.text, 5);
    EXPECT_EQ(reading.problem, c.problem) << c.name;
    if (!c.problem.empty()) {
      EXPECT_FALSE(reading.drop) << c.name;
      // A refused file has no drop to look into, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(reading.drop) << c.name;
    EXPECT_EQ(reading.drop->node, c.node) << c.name;
    EXPECT_EQ(reading.drop->time_left, c.time_left) << c.name;
    EXPECT_EQ(reading.drop->ansi, c.ansi) << c.name;
  }
}

TEST(DropFile, TheFormatComesFromTheNameInAnyLetterCase) {
  // A DORINFO name carries its node as one digit before .def or as a number in place of def;
  // without either the node is 1. Two digits before .def, an extension that is no number, and
  // 99999 make the name unknown.
  struct Case {
    const char* path;
    std::optional<Format> format;
    int node;
  } const cases[] = {
      {"door32.sys", Format::door32_sys, 1},  {"/bbs/node3/DOOR32.SYS", Format::door32_sys, 1},
      {"Door.Sys", Format::door_sys, 1},      {"DORINFO.DEF", Format::dorinfo, 1},
      {"dorinfo4.def", Format::dorinfo, 4},   {"DORINFO.12", Format::dorinfo, 12},
      {"chain.txt", Format::chain_txt, 1},    {"door.sys.bak", std::nullopt, 0},
      {"dorinfo12.def", std::nullopt, 0},     {"dorinfo.x", std::nullopt, 0},
      {"dorinfo.99999", std::nullopt, 0},     {"short.sys", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto name = drop_file_name(c.path);
    // Stops the test when just one side has a value, so that c.format can be dereferenced below
    // whenever name is set.
    ASSERT_EQ(name.has_value(), c.format.has_value()) << c.path;
    if (!name) continue;
    EXPECT_EQ(name->format, *c.format) << c.path;
    EXPECT_EQ(name->node, c.node) << c.path;
  }
}

TEST(DropFile, AFileThatCannotBeOneIsRefusedByNameAndLine) {
  TempFolder folder;
  folder.write("door.sys", door_sys("2", "many", "x", "GR"));
  folder.write("chain.txt", std::string(65 * 1024, '1'));
  // The replacement has to be a std::string with a length: a plain "\0" literal would count as
  // empty and delete the byte instead of putting a NUL there.
  folder.write("dorinfo1.def", dorinfo("1", "45").replace(3, 1, std::string(1, '\0')));
  mkdir(folder.file("door32.sys").c_str(), 0755);
  // A fault on a line follows the path after a blank, one of the whole file after a colon.
  // DOOR.SYS is missing although door.sys exists: the format ignores letter case, but the path is
  // opened as given. exitinfo.bbs does not exist either, yet the complaint is about its name, so
  // the name is judged before the file is opened.
  struct Case {
    std::string path, problem;
  } const cases[] = {
      {folder.file("door.sys"), folder.file("door.sys") + " line 19: minutes left is not a number"},
      {folder.file("chain.txt"), folder.file("chain.txt") + ": is larger than 64 KiB"},
      {folder.file("dorinfo1.def"), folder.file("dorinfo1.def") + ": holds a NUL byte: not a drop file"},
      {folder.file("door32.sys"), folder.file("door32.sys") + ": is a directory"},
      {folder.file("DOOR.SYS"), folder.file("DOOR.SYS") + ": No such file or directory"},
      {folder.file("exitinfo.bbs"), folder.file("exitinfo.bbs") + ": unknown drop file; " + accepted_drop_file_names},
  };
  for (const auto& c : cases) EXPECT_EQ(read_drop_file(c.path).problem, c.problem);
  folder.write("dorinfo3.def", dorinfo("1", "45"));
  auto reading = read_drop_file(folder.file("dorinfo3.def"));
  ASSERT_TRUE(reading.drop) << reading.problem;
  EXPECT_EQ(reading.drop->node, 3) << "the node from the name";
}

TEST(DropFile, ASocketHandleMustBeAnOpenConnectedStreamSocket) {
  TempFolder folder;
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  int datagram = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int unconnected = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int file = open(folder.file("plain").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  // Yields a number that was valid a moment ago and is now free. It is made last because new
  // descriptors get the lowest free number, and one opened later in this setup could take it.
  int closed = dup(file);
  close(closed);
  struct Case {
    int fd;
    std::string problem;
  };
  const Case cases[] = {
      {pair[0], ""},
      {closed, "is not open"},
      {file, "is not a socket"},
      {datagram, "is not a stream socket"},
      {unconnected, "is not connected"},
  };
  for (const auto& c : cases) {
    folder.write("door32.sys", door32("2", std::to_string(c.fd), "30", "1"));
    auto reading = read_drop_file(folder.file("door32.sys"));
    if (c.problem.empty()) {
      EXPECT_TRUE(reading.drop) << reading.problem;
    } else {
      EXPECT_FALSE(reading.drop);
      EXPECT_EQ(reading.problem, folder.file("door32.sys") + " line 2: descriptor " + std::to_string(c.fd) + " " + c.problem);
    }
  }
  // Comm types 0 and 1 use standard input and output: line 2 is not looked at.
  folder.write("door32.sys", door32("1", std::to_string(closed), "30", "1"));
  // The same closed descriptor was refused above with comm type 2.
  EXPECT_TRUE(read_drop_file(folder.file("door32.sys")).drop);
  // The duplicate is left out, since it was closed at the start and its number may by now belong
  // to something else.
  for (int fd : {pair[0], pair[1], datagram, unconnected, file}) close(fd);
}

}  // namespace
