/*
 * Checks the line that a finished run leaves in the system log, first as text and severity from
 * door_log_line, then as the bytes that send_to_system_log delivers. For the second part the test
 * binds its own Unix socket in a temporary folder and plays the log daemon, once with datagrams
 * and once with a stream. Sender and receiver share one thread, which works because the kernel
 * holds what was sent until it is read.
 */
#include "door/door_log.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/temp_folder.hpp"

namespace {

TEST(DoorLog, OneLineNamesTheNodeTheFileTheEndingAndTheAnswersOnDisk) {
  struct Case {
    RunReport report;
    int severity;
    std::string text;
  };
  using Ending = RunEnding;
  // The severities are syslog's: 6 (info) for a completed run, 4 (warning) for one cut short, 3
  // (error) for a failed one, whose reason goes in parentheses. One answer is written in the
  // singular, and an empty name becomes "no file". In the names, control bytes and the backslash
  // appear as \xHH, while byte 81 appears as its CP437 glyph ü.
  const Case cases[] = {
      {{Ending::normal, "", "ABC.APP", 18}, 6, "node 4: ABC.APP: completed, 18 answers in the file"},
      {{Ending::break_key, "", "ABC.APP", 1}, 4, "node 4: ABC.APP: break, 1 answer in the file"},
      {{Ending::hang_up, "", "ABC.APP", 3}, 4, "node 4: ABC.APP: hang-up, 3 answers in the file"},
      {{Ending::time_limit, "", "ABC.APP", 7}, 4, "node 4: ABC.APP: time limit, 7 answers in the file"},
      {{Ending::idle_limit, "", "", 0}, 4, "node 4: no file: idle limit, 0 answers in the file"},
      {{Ending::failed, "Disk full in close_application_file", "ABC.APP", 2}, 3,
       "node 4: ABC.APP: failed (Disk full in close_application_file), 2 answers in the file"},
      // A handle is caller input: control bytes, bytes from 7F up and backslashes are escaped.
      {{Ending::normal, "", "A\x1b[2J\n\\\x81.APP", 18}, 6,
       "node 4: A\\x1B[2J\\x0A\\x5Cü.APP: completed, 18 answers in the file"},
      // The name as it is on disk, as --list shows it: CP437 in UTF-8.
      {{Ending::normal, "", "A\x7f" "B\x82.APP", 18}, 6, "node 4: A⌂Bé.APP: completed, 18 answers in the file"},
  };
  for (const auto& c : cases) {
    auto line = door_log_line(LogPlace{4, "", "", true, ""}, c.report);
    EXPECT_EQ(line.severity, c.severity) << c.text;
    EXPECT_EQ(line.text, c.text);
  }
}

TEST(DoorLog, ThePlaceNamesTheDropFileAndTheCallersAddress) {
  RunReport report{RunEnding::normal, "", "ABC.APP", 18};
  // The parentheses after the node hold what is known of the place, parted by commas, with the
  // address last. Without any of it they are left out, as the test above shows.
  struct Case {
    LogPlace place;
    std::string start;
  } const cases[] = {
      {{3, "door.sys", "", true, ""}, "node 3 (door.sys): ABC.APP: completed"},
      {{3, "door32.sys", "192.0.2.7:50123", true, ""}, "node 3 (door32.sys, 192.0.2.7:50123): ABC.APP"},
      {{1, "", "[2001:db8::7]:23", true, ""}, "node 1 ([2001:db8::7]:23): ABC.APP"},
      {{1, "", "127.0.0.1:50123", true, "web page"}, "node 1 (web page, 127.0.0.1:50123): ABC.APP"},
  };
  for (const auto& c : cases) {
    // Compares the start alone, so a case need not repeat the ending and the terminal; the full
    // line follows once below.
    EXPECT_EQ(door_log_line(c.place, report, "cp437, 80x25, SYNCTERM").text.substr(0, c.start.size()), c.start);
  }
  EXPECT_EQ(door_log_line(cases[0].place, report, "cp437, 80x25, SYNCTERM").text,
            "node 3 (door.sys): ABC.APP: completed, 18 answers in the file (cp437, 80x25, SYNCTERM)");
  // The terminal's own name is the caller's: every byte that is no
  // printable ASCII is escaped.
  EXPECT_EQ(door_log_line(cases[0].place, report, "utf8, 80x25, X\x7f\x80\xff\\").text,
            "node 3 (door.sys): ABC.APP: completed, 18 answers in the file (utf8, 80x25, X\\x7F\\x80\\xFF\\x5C)");
}

TEST(DoorLog, TheLineReachesALogSocketAsOneDatagramOfFacilityUser) {
  TempFolder folder;
  std::string path = folder.file("log");
  int log = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and one byte is kept back, so the path stays terminated whatever its
  // length.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(log, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  RunReport report{RunEnding::hang_up, "", "A\x07" "B.APP", 5};
  ASSERT_TRUE(send_to_system_log(door_log_line(LogPlace{9, "", "", true, ""}, report), path));
  // Waits at most 2 seconds, so a line that never arrives fails the test instead of blocking it in
  // recv.
  pollfd wait{log, POLLIN, 0};
  ASSERT_EQ(poll(&wait, 1, 2000), 1);
  char buffer[1024];
  ssize_t n = recv(log, buffer, sizeof buffer, 0);
  ASSERT_GT(n, 0);
  std::string datagram(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(datagram.substr(0, 4), "<12>");  // user (1) * 8 + warning (4)
  // The sender is this same process, so its id is known. The tail starts with the blank after the
  // time stamp, which the length check below relies on.
  std::string tail = " bbsapply[" + std::to_string(getpid()) + "]: node 9: A\\x07B.APP: hang-up, 5 answers in the file";
  ASSERT_GE(datagram.size(), tail.size());
  EXPECT_EQ(datagram.substr(datagram.size() - tail.size()), tail);
  EXPECT_EQ(datagram.size(), 4 + 15 + tail.size()) << "the time stamp is Mmm dd hh:mm:ss";
  close(log);
  // Nothing is bound at this path, so the failed delivery has to come back as false.
  EXPECT_FALSE(send_to_system_log(door_log_line(LogPlace{9, "", "", true, ""}, report), folder.file("no-log-here")));
}

// Some systems' log daemons listen on a stream socket: there a newline
// ends each line, or the next run's line would join it.
TEST(DoorLog, OnAStreamLogSocketTheLineEndsWithANewline) {
  TempFolder folder;
  std::string path = folder.file("log");
  int log = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(log, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening before the send is needed: the sender's connect can then complete while the
  // connection waits in the queue for the accept below.
  ASSERT_EQ(listen(log, 1), 0);
  RunReport report{RunEnding::normal, "", "ABC.APP", 18};
  ASSERT_TRUE(send_to_system_log(door_log_line(LogPlace{2, "", "", true, ""}, report), path));
  int reader = accept(log, nullptr, nullptr);
  ASSERT_GE(reader, 0);
  std::string received;
  char buffer[1024];
  pollfd wait{reader, POLLIN, 0};
  // A stream keeps no message bounds, so the line may come in pieces. They are gathered until recv
  // returns 0 because the sender closed, or until 2 seconds pass with nothing new.
  while (poll(&wait, 1, 2000) == 1) {
    ssize_t n = recv(reader, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  close(reader);
  close(log);
  const std::string tail = "]: node 2: ABC.APP: completed, 18 answers in the file\n";
  ASSERT_GE(received.size(), tail.size()) << received;
  EXPECT_EQ(received.substr(received.size() - tail.size()), tail);
  EXPECT_EQ(received.substr(0, 4), "<14>");  // user (1) * 8 + info (6)
}

}  // namespace
