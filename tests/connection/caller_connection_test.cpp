#include "connection/caller_connection.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "connection/plain_line.hpp"
#include "telnet/telnet_session.hpp"
#include "support/loopback_port.hpp"

namespace {

using ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The program's line over two pipes: `input` is what the caller types
// into, `output` what it reads from, a small pipe that fills at once.
struct Line {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  Line() {
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    fcntl(out[1], F_SETPIPE_SZ, 4096);
  }
  ~Line() {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  Connection connection() const { return Connection{in[0], out[1], false, false}; }
  // A caller that reads nothing for `pause`, then everything until the end.
  pid_t read_after(ms pause, const std::string& into_file) {
    pid_t pid = fork();
    if (pid == 0) {
      close(out[1]);
      usleep(static_cast<useconds_t>(pause.count() * 1000));
      int file = open(into_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      char piece[8192];
      for (ssize_t n; (n = read(out[0], piece, sizeof piece)) > 0;) {
        if (write(file, piece, static_cast<std::size_t>(n)) != n) _exit(1);
      }
      _exit(0);
    }
    return pid;
  }
};

std::string read_file(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char piece[8192];
  for (ssize_t n; fd >= 0 && (n = read(fd, piece, sizeof piece)) > 0;) text.append(piece, static_cast<std::size_t>(n));
  if (fd >= 0) close(fd);
  unlink(path.c_str());
  return text;
}

// What the caller types while the screen cannot be sent is read meanwhile
// and handed on at the next read at once, in order, nothing waited for.
TEST(CallerConnection, KeysTypedWhileTheScreenWasSentAreHandedOnAtOnce) {
  Line line;
  std::string seen = "/tmp/bbsapply-caller-connection-" + std::to_string(getpid());
  pid_t caller = line.read_after(ms(200), seen);
  ASSERT_EQ(write(line.in[1], "ab", 2), 2);
  {
    Transport transport(line.connection());
    PlainLine plain(true);
    CallerConnection connection(transport, plain);
    EXPECT_FALSE(connection.silent()) << "a line without telnet asked nothing";
    connection.write(std::string(64 * 1024, 'x'));
    std::vector<InputEvent> events;
    auto asked = Clock::now();
    connection.read(ms(2000), events);
    EXPECT_LT(Clock::now() - asked, ms(100)) << "the keys read during the write came at once";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, "ab");
  }
  close(line.out[1]);
  line.out[1] = -1;
  waitpid(caller, nullptr, 0);
  EXPECT_EQ(read_file(seen).size(), 64u * 1024);
}

// A telnet command that arrives while the screen is being sent is answered
// after that write, never in the middle of it.
TEST(CallerConnection, ATelnetAnswerGoesOutBetweenTwoWritesNeverInsideOne) {
  Line line;
  std::string seen = "/tmp/bbsapply-caller-connection-t-" + std::to_string(getpid());
  pid_t caller = line.read_after(ms(200), seen);
  const std::string do_99 = "\xFF\xFD\x63", wont_99 = "\xFF\xFC\x63";
  ASSERT_EQ(write(line.in[1], do_99.data(), 3), 3);
  std::string opening;
  {
    Transport transport(line.connection());
    TelnetSession telnet;
    CallerConnection connection(transport, telnet);
    TelnetSession fresh;
    opening = fresh.opening();
    EXPECT_TRUE(connection.silent()) << "nothing heard yet";
    connection.write(std::string(64 * 1024, 'x'));
    std::vector<InputEvent> events;
    connection.read(ms(0), events);
    EXPECT_FALSE(connection.silent()) << "the client spoke";
  }
  close(line.out[1]);
  line.out[1] = -1;
  waitpid(caller, nullptr, 0);
  std::string shown = read_file(seen);
  EXPECT_TRUE(shown == opening + std::string(64 * 1024, 'x') + wont_99)
      << shown.size() << " bytes, the answer at " << shown.find(wont_99);
}


// ---- What a caller sends while a write waits ----

// Both ends of a loopback TCP connection, the program's with a small send
// buffer: what the caller reads is kept, its urgent bytes apart.
struct LoopbackPair {
  int program = -1, caller = -1;
  std::string shown, urgent;
  LoopbackPair() {
    LoopbackConnection connection = loopback_connection();
    program = connection.accepted;
    caller = connection.caller;
    int small = 4096;
    if (program >= 0) setsockopt(program, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  }
  ~LoopbackPair() {
    for (int fd : {program, caller}) {
      if (fd >= 0) close(fd);
    }
  }
  bool ok() const { return program >= 0 && caller >= 0; }
  void type(const std::string& bytes) const {
    ASSERT_EQ(send(caller, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until nothing comes for `quiet`.
  void read_for(ms quiet) {
    for (;;) {
      pollfd wait{caller, POLLIN | POLLPRI, 0};
      if (poll(&wait, 1, static_cast<int>(quiet.count())) <= 0) return;
      if (wait.revents & POLLPRI) {
        char byte = 0;
        if (recv(caller, &byte, 1, MSG_OOB) == 1) urgent += byte;
      }
      if (wait.revents & POLLIN) {
        char piece[65536];
        ssize_t n = recv(caller, piece, sizeof piece, MSG_DONTWAIT);
        if (n == 0) return;
        if (n > 0) shown.append(piece, static_cast<std::size_t>(n));
      }
    }
  }
  void read_all() { read_for(ms(300)); }
};

// A line whose caller types into a pipe of 1 MiB and reads from one of
// 4 KiB that the program fills at once; what it reads is drained by a
// thread once the test says so.
struct HeldLine {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  std::thread drainer;
  std::atomic<bool> draining{false}, stop{false};
  std::atomic<bool> held{false};  // the program stopped reading where it was to
  std::string shown;

  HeldLine() {
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    fcntl(in[1], F_SETPIPE_SZ, 1 << 20);
    fcntl(out[1], F_SETPIPE_SZ, 4096);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    drainer = std::thread([this] {
      char piece[65536];
      for (;;) {
        if (!draining) {
          if (stop) return;
          std::this_thread::sleep_for(ms(2));
          continue;
        }
        ssize_t n = read(out[0], piece, sizeof piece);
        if (n > 0) {
          shown.append(piece, static_cast<std::size_t>(n));
        } else if (stop) {
          return;
        } else {
          pollfd wait{out[0], POLLIN, 0};
          poll(&wait, 1, 20);
        }
      }
    });
  }
  ~HeldLine() {
    stop = true;
    draining = true;
    drainer.join();
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  Connection connection() const { return Connection{in[0], out[1], false, false}; }
  void type(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = write(in[1], bytes.data(), bytes.size());
      if (n <= 0) throw std::runtime_error("typing");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  std::size_t unread() const {
    int n = 0;
    ioctl(in[0], FIONREAD, &n);
    return static_cast<std::size_t>(n);
  }
  // Starts draining once the program has read all but `left` of what was
  // typed and then nothing more for a while (`held`), or after five seconds.
  void drain_when_unread_is(std::size_t left) {
    held = false;
    draining = false;
    std::thread([this, left] {
      auto until = Clock::now() + ms(5000);
      while (unread() != left && Clock::now() < until) std::this_thread::sleep_for(ms(5));
      std::this_thread::sleep_for(ms(100));
      held = unread() == left;
      draining = true;
    }).detach();
  }
  // What the caller has been shown, once nothing more comes.
  std::string all_shown() {
    draining = true;
    auto quiet_since = Clock::now();
    std::size_t size = 0;
    while (Clock::now() - quiet_since < ms(100)) {
      std::this_thread::sleep_for(ms(10));
      if (shown.size() != size) {
        size = shown.size();
        quiet_since = Clock::now();
      }
    }
    return shown;
  }
};

std::size_t typed_bytes(const std::vector<InputEvent>& events) {
  std::size_t bytes = 0;
  for (const auto& event : events) {
    if (event.kind == InputEvent::Kind::data) bytes += event.bytes.size();
  }
  return bytes;
}

std::string telnet_bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// 64 KiB of typed keys are held while a write waits, and not one byte
// more is read until it is done, however the protocol groups them; the
// count starts again at the next wait.
TEST(CallerConnection, AWaitingWriteHoldsSixtyFourKibibytesOfKeysAndReadsNoByteMore) {
  for (bool over_telnet : {false, true}) {
    SCOPED_TRACE(over_telnet ? "telnet" : "plain");
    HeldLine line;
    Transport transport(line.connection());
    PlainLine plain(true);
    TelnetSession telnet;
    CallerConnection connection(transport, over_telnet ? static_cast<LineProtocol&>(telnet) : plain);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      line.type(std::string(65536 + 1, 'k'));
      line.drain_when_unread_is(1);
      connection.write(std::string(256 * 1024, 'x'));
      EXPECT_TRUE(line.held) << line.unread() << " bytes left unread";
      std::vector<InputEvent> events;
      connection.read(ms(0), events);
      EXPECT_EQ(typed_bytes(events), 65536u);
      events.clear();
      connection.read(ms(1000), events);
      EXPECT_EQ(typed_bytes(events), 1u) << "read once the write is done";
    }
  }
}

// At most 1,024 events are held: a stream that makes one event for every
// byte or two (a key, a question of the client's, a key...) is read up to
// there and no further.
TEST(CallerConnection, AWaitingWriteHoldsAThousandAndTwentyFourEvents) {
  HeldLine line;
  Transport transport(line.connection());
  TelnetSession telnet;
  CallerConnection connection(transport, telnet);
  std::string stream;
  for (int i = 0; i < 800; ++i) stream += "a" + telnet_bytes({0xFF, 0xF6});  // a key, then AYT
  line.type(stream);
  std::size_t typed = stream.size();
  line.drain_when_unread_is(typed - 3 * 512);  // "a" and AYT 512 times: 1,024 events
  connection.write(std::string(256 * 1024, 'x'));
  EXPECT_TRUE(line.held) << line.unread() << " bytes left unread";
  std::vector<InputEvent> events;
  connection.read(ms(0), events);
  EXPECT_EQ(events.size(), 1024u);
}

// Of the window's reports held during a write, only the latest is handed on.
TEST(CallerConnection, OnlyTheLatestWindowReportIsKept) {
  HeldLine line;
  Transport transport(line.connection());
  TelnetSession telnet;
  CallerConnection connection(transport, telnet);
  // The client agrees to report its window, then reports it again and again.
  std::string stream = telnet_bytes({0xFF, 0xFB, 31});
  for (int columns = 81; columns <= 90; ++columns)
    stream += telnet_bytes({0xFF, 0xFA, 31, 0, columns, 0, 30, 0xFF, 0xF0}) + "k";
  line.type(stream);
  line.drain_when_unread_is(0);
  connection.write(std::string(64 * 1024, 'x'));
  std::vector<InputEvent> events;
  connection.read(ms(0), events);
  int windows = 0;
  for (const auto& event : events) {
    if (event.kind != InputEvent::Kind::window) continue;
    ++windows;
    EXPECT_EQ(event.window, (WindowSize{90, 30}));
  }
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(typed_bytes(events), 10u) << "the keys between them are all kept";
}

// The program's answers held during a write are bounded: 4 KiB of them
// (a client asking for option after option it is refused), then nothing
// more is read until the write is done.
TEST(CallerConnection, AWaitingWriteHoldsFourKibibytesOfReplies) {
  HeldLine line;
  Transport transport(line.connection());
  TelnetSession telnet;
  CallerConnection connection(transport, telnet);
  std::string requests;
  // 1,365 refusals of 3 bytes each: 4,095 bytes; each option is refused 16 times at most.
  for (int n = 0; n < 1365; ++n) requests += telnet_bytes({0xFF, 0xFD, 100 + n % 91});
  std::string one_more = telnet_bytes({0xFF, 0xFD, 200});
  line.type(requests + one_more + "z");
  line.drain_when_unread_is(1);
  std::string opening = TelnetSession().opening();
  connection.write(std::string(256 * 1024, 'x'));
  EXPECT_TRUE(line.held) << "with 4,098 bytes of answers held, the key after them waits";
  std::vector<InputEvent> events;
  connection.read(ms(1000), events);
  EXPECT_EQ(typed_bytes(events), 1u);
  std::string shown = line.all_shown();
  std::string refusals = shown.substr(opening.size() + 256 * 1024);
  EXPECT_EQ(refusals.size(), 3u * 1366) << "every request answered, after the write";
}

// What the client says of itself (a window report, a command, a
// negotiation) is no key: it keeps no write waiting past the stall limit,
// even when it comes right behind a key; a key does.
TEST(CallerConnection, OnlyKeysHoldOffTheStallLimit) {
  struct Case {
    const char* name;
    std::string again;  // sent every 100 ms for a second
    bool holds;
  };
  const Case cases[] = {
      {"keys", "k", true},
      {"window reports", telnet_bytes({0xFF, 0xFA, 31, 0, 80, 0, 25, 0xFF, 0xF0}), false},
      {"no-operations", telnet_bytes({0xFF, 0xF1}), false},
      {"refused requests", telnet_bytes({0xFF, 0xFD, 99}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeldLine line;
    Transport transport(line.connection(), RunLimits{{}, {}, ms(400)});
    TelnetSession telnet;
    CallerConnection connection(transport, telnet);
    line.type("k" + telnet_bytes({0xFF, 0xFB, 31}));
    std::atomic<bool> done{false};
    std::thread caller([&] {
      for (int i = 0; i < 10 && !done; ++i) {
        std::this_thread::sleep_for(ms(100));
        line.type(c.again);
      }
    });
    auto start = Clock::now();
    connection.write(std::string(256 * 1024, 'x'));
    auto waited = Clock::now() - start;
    done = true;
    caller.join();
    EXPECT_TRUE(connection.hung_up());
    if (c.holds) {
      EXPECT_GE(waited, ms(1000)) << "each key started the wait again";
    } else {
      EXPECT_LT(waited, ms(900)) << "what is no key kept the write waiting";
    }
  }
}

// Abort Output while a write waits: the rest of that write is dropped, the
// screen is to be drawn again, and the client is told where its output
// starts again by IAC DM, the DM as urgent data. An AO with nothing being
// written cuts nothing later.
TEST(CallerConnection, AbortOutputCutsTheWaitingWriteAndMarksItsEndAsUrgent) {
  LoopbackPair pair;
  ASSERT_TRUE(pair.ok());
  {
    Transport transport(Connection{pair.program, pair.program, true, false});
    TelnetSession telnet;
    CallerConnection connection(transport, telnet);
    pair.type(telnet_bytes({0xFF, 0xF5}));  // AO
    const std::size_t written = 1024 * 1024;
    std::thread reader([&] {
      std::this_thread::sleep_for(ms(300));
      pair.read_all();
    });
    connection.write(std::string(written, 'x'));
    std::vector<InputEvent> events;
    connection.read(ms(0), events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::redraw);
    reader.join();
    EXPECT_LT(pair.shown.size(), written) << "the rest of the write was dropped";
    EXPECT_EQ(pair.urgent, std::string(1, '\xF2')) << "the DM went as urgent data";
    EXPECT_EQ(pair.shown.substr(pair.shown.size() - 1), std::string(1, '\xFF')) << "IAC, then the DM";
    // An AO while nothing waits: the next write that waits goes whole.
    pair.shown.clear();
    pair.urgent.clear();
    pair.type(telnet_bytes({0xFF, 0xF5}));
    events.clear();
    connection.read(ms(1000), events);
    pair.read_for(ms(100));
    pair.shown.clear();
    std::thread second([&] {
      std::this_thread::sleep_for(ms(300));
      pair.read_all();
    });
    connection.write(std::string(written, 'y'));
    second.join();
    EXPECT_EQ(pair.shown, std::string(written, 'y'));
  }
}

// A Synch (IAC and an urgent DM) that comes while a write waits discards
// the keys ahead of its mark, as one that comes between writes does; what
// follows the mark is typed.
TEST(CallerConnection, ASynchWhileAWriteWaitsDiscardsTheKeysAheadOfItsMark) {
  LoopbackPair pair;
  ASSERT_TRUE(pair.ok());
  Transport transport(Connection{pair.program, pair.program, true, false});
  TelnetSession telnet;
  CallerConnection connection(transport, telnet);
  pair.type("xy" + telnet_bytes({0xFF}));
  char mark = '\xF2';
  ASSERT_EQ(send(pair.caller, &mark, 1, MSG_OOB | MSG_NOSIGNAL), 1);
  pair.type("c");
  std::thread reader([&] {
    std::this_thread::sleep_for(ms(300));
    pair.read_all();
  });
  connection.write(std::string(1024 * 1024, 'x'));
  reader.join();
  std::vector<InputEvent> events;
  connection.read(ms(200), events);
  std::string typed;
  for (const auto& event : events) {
    if (event.kind == InputEvent::Kind::data) typed += event.bytes;
  }
  EXPECT_EQ(typed, "c");
}

// A Go Ahead, where the client does without suppressing them, goes out at
// once: nothing waits for the next read.
TEST(CallerConnection, AGoAheadGoesOutAtOnce) {
  HeldLine line;
  Transport transport(line.connection());
  TelnetSession telnet;
  CallerConnection connection(transport, telnet);
  line.type(telnet_bytes({0xFF, 0xFE, 3}));  // DONT SGA: go-aheads wanted
  std::vector<InputEvent> events;
  connection.read(ms(1000), events);
  line.draining = true;
  std::string before = line.all_shown();
  connection.go_ahead();
  std::string after = line.all_shown();
  EXPECT_EQ(after.substr(before.size()), telnet_bytes({0xFF, 0xF9}));
}

}  // namespace
