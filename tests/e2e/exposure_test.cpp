// Safe to expose: a caller who never reads cannot grow the program's
// memory or keep it from ending; a file another user planted is never
// written; a hard link raced over the name never receives an application.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "support/command_run.hpp"
#include "support/drop_file_text.hpp"
#include "support/loopback_port.hpp"
#include "support/pty_session.hpp"
#include "support/private_log.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The most memory the program ever held (VmHWM), in KiB.
long peak_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A caller who stops reading: a small receive buffer, so the program's
// output backs up at once; it says it will report its window, types its
// handle once the form is drawn (the one thing it reads), then streams
// window reports of two sizes in turn, and some keys.
struct SilentCaller {
  int fd = -1;
  std::size_t sent = 0;
  void connect_to(int port) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  // Reads the first screen: until a kilobyte has come and then nothing for
  // half a second, within `most`; what came is dropped.
  bool read_first_screen(ms most) {
    std::size_t seen = 0;
    auto until = Clock::now() + most, last = Clock::now();
    while (Clock::now() < until) {
      char buffer[4096];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        seen += static_cast<std::size_t>(n);
        last = Clock::now();
      } else if (n == 0) {
        return false;
      } else if (seen >= 1024 && Clock::now() - last > ms(500)) {
        return true;
      } else {
        usleep(10000);
      }
    }
    return false;
  }
  void send_for(ms time) {
    const std::string reports = std::string("\xff\xfb\x1f", 3) + "abc\r";
    const std::string sizes[2] = {std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9),
                                  std::string("\xff\xfa\x1f\x00\x64\x00\x1e\xff\xf0", 9)};
    std::string stream;
    for (int i = 0; i < 400; ++i) stream += sizes[i % 2] + (i % 50 == 0 ? "x" : "");
    put(reports);
    auto until = Clock::now() + time;
    while (Clock::now() < until) {
      if (!put(stream)) usleep(1000);
    }
  }
  bool put(const std::string& bytes) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) sent += static_cast<std::size_t>(n);
    return n == static_cast<ssize_t>(bytes.size());
  }
  ~SilentCaller() {
    if (fd >= 0) close(fd);
  }
};

// Window reports streamed by a caller who reads nothing: what the program
// holds stays small however much comes, and SIGTERM ends the run within a
// second, the handle on disk and the log saying how it ended.
TEST(Exposure, ACallerWhoNeverReadsCannotGrowTheProgramOrKeepItFromEnding) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  SilentCaller caller;
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  options.call = [&](int port) { caller.connect_to(port); };
  options.before_exec = log.in_child();
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(caller.read_first_screen(ms(15000))) << "the form drawn, the handle asked for";
  long before = peak_kib(board.pid());
  caller.send_for(ms(3000));
  long peak = peak_kib(board.pid());
  EXPECT_GT(caller.sent, std::size_t{1} << 20) << "the stream went in";
  ASSERT_GT(before, 0);
  // Held without a bound, the reports took it past 100 MiB in these three
  // seconds; a sanitizer's own bookkeeping takes a few MiB more.
  EXPECT_LT(peak - before, 32 * 1024) << "KiB more than at the start, after " << caller.sent
                                      << " bytes of reports (" << before << " KiB at the start)";
  auto asked = Clock::now();
  kill(board.pid(), SIGTERM);
  EXPECT_EQ(board.wait_exit(ms(3000)), 0);
  EXPECT_LT(Clock::now() - asked, ms(1000)) << "SIGTERM ends the run within a second";
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("): ABC.APP: hang-up, 1 answer in the file"), std::string::npos) << *line;
}

// The run's time ends a caller who reads nothing at the time, not at the
// stall limit, and the log says the time limit.
TEST(Exposure, TheTimeLimitEndsARunWhoseCallerReadsNothing) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  SilentCaller caller;
  TelnetBoard::Options options;
  options.call = [&](int port) { caller.connect_to(port); };
  options.before_exec = log.in_child();
  options.drop_name = "DOOR.SYS";
  options.drop_text = door_sys("0", "5", "GR");
  auto start = Clock::now();
  TelnetBoard board(folder.path(), options);
  caller.send_for(ms(4000));
  EXPECT_EQ(board.wait_exit(ms(8000)), 0);
  EXPECT_LT(Clock::now() - start, ms(6500)) << "five seconds of time, and at most a second more";
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find(": time limit, "), std::string::npos) << *line;
}

// In a folder others may write (1777), a file another user planted under
// the next caller's name: left exactly as it is, the application under a
// name of its own beside it, and the log says so; --list shows that one as
// the caller's application and marks the planted file as no file of the
// program's, and --notify mails the application, never the planted file.
TEST(Exposure, AFilePlantedByAnotherUserIsNeverWrittenNorTakenForTheApplication) {
  SKIP_WITHOUT(private_namespace_missing());
  SKIP_WITHOUT(geteuid() != 0 ? "root, to make a file of another user" : "");
  TempFolder folder, mail;
  PrivateLog log(folder.path());
  chmod(folder.path().c_str(), 01777);
  folder.write("PLANT.APP", "Handle: plant\r\nGroups: the planter's\r\n");
  ASSERT_EQ(chown(folder.file("PLANT.APP").c_str(), 65534, 65534), 0);
  chmod(folder.file("PLANT.APP").c_str(), 0666);
  TelnetBoard::Options options;
  options.before_exec = log.in_child();
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("plant\rgroups\r");
  ASSERT_TRUE(board.wait_for_text(18, "Do You Own A Console Copier?"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("PLANT.APP"), "Handle: plant\r\nGroups: the planter's\r\n");
  struct stat planted {};
  ASSERT_EQ(stat(folder.file("PLANT.APP").c_str(), &planted), 0);
  EXPECT_EQ(planted.st_uid, 65534u);
  EXPECT_EQ(planted.st_mode & 0777, 0666u);
  EXPECT_EQ(folder.read("PLANT~1.APP"), expected_file({"plant", "groups"}));
  struct stat made {};
  ASSERT_EQ(stat(folder.file("PLANT~1.APP").c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, geteuid());
  EXPECT_EQ(made.st_mode & 0007, 0u) << "private";
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("PLANT~1.APP: hang-up (PLANT.APP is not this program's file (another user's, or linked "
                       "elsewhere): left alone, the application is PLANT~1.APP), 2 answers in the file"),
            std::string::npos)
      << *line;
  auto list = run_command(folder.path(), {"--list", "--json"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("\"file\": \"PLANT~1.APP\""), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\"ours\": false"), std::string::npos) << list.out;
  auto table = run_command(folder.path(), {"--list"});
  EXPECT_NE(table.out.find("PLANT.APP!"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("! not this program's file"), std::string::npos) << table.out;
  mail.write("sendmail", "#!/bin/sh\ncat >>" + mail.file("mailed") + "\n");
  chmod(mail.file("sendmail").c_str(), 0755);
  auto told = run_command(folder.path(), {"--notify", ".", "--mail-to", "sysop@example.org", "--sendmail",
                                          mail.file("sendmail")});
  EXPECT_EQ(told.status, 0) << told.err;
  std::string mailed = mail.read("mailed");
  EXPECT_NE(mailed.find("PLANT~1.APP"), std::string::npos) << mailed;
  EXPECT_EQ(mailed.find("the planter's"), std::string::npos) << "the planted file is never mailed";
}

// A hard link to a file outside the folder renamed over the name again and
// again while callers apply: the outside file never receives a byte.
TEST(Exposure, AHardLinkRacedOverTheNameNeverReceivesAnApplication) {
  TempFolder folder, outside;
  outside.write("secret", "not an application\n");
  std::atomic<bool> racing{true};
  std::atomic<int> swaps{0};
  std::thread racer([&] {
    std::string link_name = folder.file(".link");
    while (racing) {
      unlink(link_name.c_str());
      if (link(outside.file("secret").c_str(), link_name.c_str()) == 0 &&
          rename(link_name.c_str(), folder.file("RACE.APP").c_str()) == 0) {
        ++swaps;
      }
    }
  });
  // Three seconds of runs, and at least six however slow a run is (a
  // sanitizer's build), within half a minute.
  auto until = Clock::now() + ms(3000), most = Clock::now() + ms(30000);
  int runs = 0;
  while ((Clock::now() < until || runs < 6) && Clock::now() < most) {
    run_redirected(folder.path(), "race\rgroups\r", ms(5000));
    ++runs;
  }
  racing = false;
  racer.join();
  EXPECT_GT(runs, 5);
  EXPECT_GT(swaps.load(), 100);
  EXPECT_EQ(outside.read("secret"), "not an application\n");
}

// Keys typed at a window too small for the form are kept up to a few KiB
// and the rest dropped: however many come, the program stays small, and
// the end of the call ends the run within a second, whatever is queued.
TEST(Exposure, KeysTypedAtAWindowTooSmallCannotGrowTheProgramAndAHangUpEndsTheRun) {
  SKIP_WITHOUT(private_namespace_missing());
  TempFolder folder;
  PrivateLog log(folder.path());
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  options.before_exec = log.in_child();
  options.client.reported_window = std::make_pair(40, 10);
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_raw("This form needs a window"));
  long before = peak_kib(board.pid());
  ASSERT_GT(before, 0);
  const std::string typed(1 << 20, 'k');
  for (int mib = 0; mib < 32; ++mib) board.send(typed);
  board.pause(ms(300));
  long peak = peak_kib(board.pid());
  // Held whole, 32 MiB of keys took it past 250 MiB.
  EXPECT_LT(peak - before, 16 * 1024) << "KiB more than at the start (" << before << " KiB then)";
  auto hung = Clock::now();
  board.hang_up();
  EXPECT_EQ(board.wait_exit(ms(3000)), 0);
  EXPECT_LT(Clock::now() - hung, ms(1000)) << "the hang-up ends a run held for its window";
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("hang-up"), std::string::npos) << *line;
}

}  // namespace
