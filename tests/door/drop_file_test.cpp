#include "door/drop_file.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace {

std::string drop(const std::string& comm, const std::string& handle, const std::string& minutes,
                 const std::string& node, const std::string& end = "\r\n") {
  std::string lines[] = {comm, handle, "38400", "Board 2.1", "12", "Jane Doe", "jdoe", "20", minutes, "1", node};
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

TEST(DropFile, ReadsTheLinesItUsesAndRefusesAMalformedFile) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;  // empty: well formed
    int comm_type, handle, minutes, node;
  };
  std::string no_last_end = drop("2", "5", "30", "4");
  no_last_end.resize(no_last_end.size() - 2);
  const Case cases[] = {
      {"CR LF", drop("2", "5", "30", "4"), "", 2, 5, 30, 4},
      {"LF", drop("0", "0", "9", "1", "\n"), "", 0, 0, 9, 1},
      {"no last line end", no_last_end, "", 2, 5, 30, 4},
      {"blanks around numbers", drop(" 1", "0 ", "\t60", "2"), "", 1, 0, 60, 2},
      {"lines past eleven", drop("2", "5", "30", "4") + "extra\r\n", "", 2, 5, 30, 4},
      {"ten lines", drop("2", "5", "30", "4").substr(0, drop("2", "5", "30", "4").rfind("4\r\n")), "has 10 lines, 11 are needed", 0, 0, 0, 0},
      {"empty", "", "has 0 lines, 11 are needed", 0, 0, 0, 0},
      {"a word for the comm type", drop("two", "5", "30", "4"), "line 1, the comm type, is not a number", 0, 0, 0, 0},
      {"an empty handle", drop("2", "", "30", "4"), "line 2, the comm or socket handle, is not a number", 0, 0, 0, 0},
      {"negative minutes", drop("2", "5", "-3", "4"), "line 9, the minutes left, is not a number", 0, 0, 0, 0},
      {"a node with letters", drop("2", "5", "30", "4a"), "line 11, the node number, is not a number", 0, 0, 0, 0},
      {"comm type 3", drop("3", "5", "30", "4"), "line 1: comm type 3 is not 0, 1 or 2", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto reading = parse_drop_file(c.text);
    EXPECT_EQ(reading.problem, c.problem) << c.name;
    if (!c.problem.empty()) {
      EXPECT_FALSE(reading.drop) << c.name;
      continue;
    }
    ASSERT_TRUE(reading.drop) << c.name;
    EXPECT_EQ(static_cast<int>(reading.drop->comm_type), c.comm_type) << c.name;
    EXPECT_EQ(reading.drop->handle, c.handle) << c.name;
    EXPECT_EQ(reading.drop->minutes_left, c.minutes) << c.name;
    EXPECT_EQ(reading.drop->node, c.node) << c.name;
  }
}

TEST(DropFile, ASocketHandleMustBeAnOpenConnectedStreamSocket) {
  TempFolder folder;
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  int datagram = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int unconnected = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int file = open(folder.file("plain").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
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
    folder.write("door32.sys", drop("2", std::to_string(c.fd), "30", "1"));
    auto reading = read_drop_file(folder.file("door32.sys"));
    if (c.problem.empty()) {
      EXPECT_TRUE(reading.drop) << reading.problem;
    } else {
      EXPECT_FALSE(reading.drop);
      EXPECT_EQ(reading.problem, folder.file("door32.sys") + ": line 2: descriptor " + std::to_string(c.fd) + " " + c.problem);
    }
  }
  // Comm types 0 and 1 use standard input and output: line 2 is not looked at.
  folder.write("door32.sys", drop("1", std::to_string(closed), "30", "1"));
  EXPECT_TRUE(read_drop_file(folder.file("door32.sys")).drop);
  EXPECT_EQ(read_drop_file(folder.file("none.sys")).problem, folder.file("none.sys") + ": No such file or directory");
  for (int fd : {pair[0], pair[1], datagram, unconnected, file}) close(fd);
}

}  // namespace
