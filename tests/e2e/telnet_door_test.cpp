#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cstring>

#include "support/child_process.hpp"
#include "program/start_refusal.hpp"
#include "support/command_run.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/board_look.hpp"
#include "support/screen_text.hpp"

namespace {

using ms = std::chrono::milliseconds;

const std::string iac = "\xFF";

std::size_t count_of(const std::string& haystack, const std::string& needle, std::size_t from = 0) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle, from); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// The control sequences CSI <digits> final in `raw` whose final is `final`,
// each with its parameters.
std::vector<std::string> sequences_of(const std::string& raw, char final) {
  std::vector<std::string> found;
  for (std::size_t at = raw.find("\x1b["); at != std::string::npos; at = raw.find("\x1b[", at + 2)) {
    std::size_t end = raw.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && raw[end] == final) found.push_back(raw.substr(at + 2, end - at - 2));
  }
  return found;
}

std::string command(int verb, int option) {
  return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(option)};
}
constexpr int will = 0xFB, wont = 0xFC, do_ = 0xFD, dont = 0xFE;

// The rows of a screen joined into one line, for a text that wraps.
std::string joined(EmulatedTerminal& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) text += screen.row_text(row) + " ";
  return text;
}

// The version as the package's changelog writes it, the one place it is
// written: "bbsapply (1.3) unstable; ...".
std::string changelog_version() {
  std::ifstream changelog(BBSAPPLY_SOURCE_DIR "/packaging/changelog");
  std::string first;
  std::getline(changelog, first);
  return first.substr(first.find('(') + 1, first.find(')') - first.find('(') - 1);
}

// The manual page the build made names the same version.
TEST(Version, TheProgramAndTheManualPageSayTheChangelogsVersion) {
  std::ifstream page(std::string(BBSAPPLY_BINARY) + ".1");
  std::string first;
  std::getline(page, first);
  EXPECT_NE(first.find("\"bbsapply " + changelog_version() + "\""), std::string::npos) << first;
  EXPECT_FALSE(changelog_version().empty());
}

TEST(TelnetDoor, AWholeApplicationOverTcpAfterTheRequestsOfTheStart) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  // WILL ECHO, WILL SGA, DO SGA, DO NAWS, WILL BINARY, DO BINARY, DO TTYPE;
  // the terminal type once the client agreed to give it, and again until a
  // name comes twice (this client has one).
  EXPECT_EQ(board.raw().substr(0, 21), command(will, 1) + command(will, 3) + command(do_, 3) + command(do_, 31) +
                                           command(will, 0) + command(do_, 0) + command(do_, 24));
  const auto& seen = board.client().commands();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "SB 24 1"), 2);
  board.send("ab");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:ab"));
  // A window change in the middle of the handle and a NOP: none of it is typed.
  std::size_t mark = board.raw().size();
  board.send(TelnetClient::window_report(100, 40) + "c" + iac + "\xF1" + "\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  EXPECT_GE(count_of(board.raw(), "\x1b[2J", mark), 1u) << "a window-size report draws the screen again";
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:abc");
  auto answers = short_answers();
  // In binary mode a lone CR is Enter; CR LF and CR NUL stay one Enter.
  for (std::size_t i = 1; i < answers.size(); ++i) {
    const char* endings[] = {"\r", "\r\n", "\r\0"};
    board.send(answers[i] + std::string(endings[i % 3], i % 3 == 2 ? 2 : std::strlen(endings[i % 3])));
  }
  ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
  board.send("x");
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  EXPECT_EQ(board.screen().row_text(14), "Ok, I have now made a file called ABC.APP...  You must U/L this file to");
  EXPECT_EQ(board.raw().find("Hit any key"), std::string::npos);
  // The door left the connection as it got it: the board goes on with the caller.
  EXPECT_EQ(board.board_says("Back on the board.\r\n"), "Back on the board.\r\n");
}

// Whatever the client does with the requests, and whether or not its
// terminal answers a question, the caller gets the whole form.
TEST(TelnetDoor, EveryKindOfClientGetsItsForm) {
  struct Case {
    const char* name;
    TelnetClient::Policy policy;
    bool answers_questions;
    bool byte_at_a_time;
    bool cp437_seen;  // the screen goes out in CP437
    std::vector<std::uint8_t> refused = {};
  };
  // A client that lets the program echo; one that does not is a line-mode
  // client, and gets the plain form (LineMode tests).
  const Case cases[] = {
      {"a client that agrees to everything", TelnetClient::Policy::accept_all, true, false, false},
      {"one that refuses everything but the echo", TelnetClient::Policy::accept_all, true, false, false,
       {0, 3, 24, 31}},
      {"a raw TCP client whose terminal answers nothing", TelnetClient::Policy::passive, false, false, true},
      {"each byte in a packet of its own", TelnetClient::Policy::accept_all, true, true, false},
      {"a client the board negotiated with already", TelnetClient::Policy::negotiated_before, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TelnetBoard::Options options;
    options.client.policy = c.policy;
    options.client.refused = c.refused;
    options.answers_questions = c.answers_questions;
    options.byte_at_a_time = c.byte_at_a_time;
    options.utf8 = !c.cp437_seen;
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_raw("\x1b[?25h", ms(5000)));
    EXPECT_EQ(board.raw().find("\xE2\x96") == std::string::npos, c.cp437_seen);  // no UTF-8 half blocks
    // No loop and no second round: each request of the start goes out once.
    const auto& seen = board.client().commands();
    for (const char* request : {"WILL 1", "WILL 3", "DO 3", "DO 31", "WILL 0", "DO 0", "DO 24"}) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), request), 1) << request;
    }
    auto answers = short_answers();
    for (const auto& text : answers) board.send(text + "\r");
    ASSERT_TRUE(board.wait_for_text(14, "Ok, I have now made a file called ABC.APP", ms(10000)));
    board.send("x");
    ASSERT_EQ(board.wait_exit(), 0);
    EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  }
}

// A caller typing é leaves the same file from a CP437 terminal (byte 82h)
// and from a UTF-8 one (C3 A9): the terminal's set is found by the probe.
TEST(TelnetDoor, TheProbeFindsEachTerminalsCharacterSetAndTheFileIsTheSame) {
  std::vector<std::string> files;
  for (bool utf8 : {true, false}) {
    TempFolder folder;
    TelnetBoard::Options options;
    options.utf8 = utf8;
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_raw("\x1b[?25h"));
    EXPECT_EQ(board.raw().find("\xDC\xDC\xDC") != std::string::npos, !utf8) << "CP437 half blocks";
    // The terminal's own repeat and the bright colours 90 to 97 only for
    // the UTF-8 terminal, which takes them; the CP437 (ANSI-BBS) one has
    // only the start's question of REP, and bright as bold.
    auto repeats = sequences_of(board.raw(), 'b');
    if (utf8) {
      EXPECT_GT(repeats.size(), 1u) << "REP in the first screen";
    } else {
      EXPECT_EQ(repeats, std::vector<std::string>{"13"}) << "the question alone";
    }
    bool bright = false;
    for (const std::string& params : sequences_of(board.raw(), 'm')) {
      for (std::size_t at = 0; at <= params.size();) {
        std::size_t end = std::min(params.find(';', at), params.size());
        int value = end > at ? std::stoi(params.substr(at, end - at)) : 0;
        bright |= value >= 90 && value <= 97;
        at = end + 1;
      }
    }
    EXPECT_EQ(bright, utf8);
    board.send(utf8 ? "caf\xC3\xA9\r" : "caf\x82\r");
    ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
    // A no-break space: on a CP437 terminal the byte FF, which comes
    // doubled and is echoed doubled.
    board.send(utf8 ? "x\xC2\xA0y\r" : "x" + iac + iac + "y\r");
    ASSERT_TRUE(board.wait_for_text(18, "Copier?")) << (utf8 ? "utf8 " : "cp437 ") << screen_text(board.screen());
    if (!utf8) {
      EXPECT_NE(board.raw().find("x\xFF\xFFy"), std::string::npos) << "the echo doubles FF";
    }
    board.hang_up();
    ASSERT_EQ(board.wait_exit(ms(1000)), 0);
    files.push_back(folder.read("CAF\xC3\xA9.APP"));
  }
  EXPECT_EQ(files[0], "Handle: caf\x82\r\nGroups: x\xFFy\r\n");
  EXPECT_EQ(files[1], files[0]);
}

// The window the client reports is the one the form uses: too small, it is
// told so and waits; a report of a large enough one starts it. A window that
// shrinks in the middle of an answer holds the form until it grows again,
// and nothing typed meanwhile is lost.
TEST(TelnetDoor, TheClientsWindowReportsHoldAndResumeTheForm) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.client.columns = 60;
  options.client.rows = 20;
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(1, "This form needs a window"));
  EXPECT_NE(joined(board.screen()).find("(this one is 60 x 20)"), std::string::npos) << joined(board.screen());
  board.screen().resize(25, 80);
  board.send(TelnetClient::window_report(80, 25));
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("ab");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:ab"));
  board.send(TelnetClient::window_report(70, 24));
  ASSERT_TRUE(board.wait_for_text(1, "This form needs a window"));
  EXPECT_NE(joined(board.screen()).find("(this one is 70 x 24)"), std::string::npos) << joined(board.screen());
  board.send("c\r");  // typed while held: kept for when the form goes on
  board.pause(ms(300));
  EXPECT_EQ(board.screen().row_text(16), "");
  board.send(TelnetClient::window_report(80, 25));
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:abc");
  EXPECT_NE(board.screen().row_text(1).find(banner_mark()), std::string::npos);
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

// A storm of requests costs the caller no more bytes than it sent, and the
// form answers keys throughout.
TEST(TelnetDoor, AStormOfRequestsIsAnsweredOnceEachAndTheFormStaysResponsive) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  std::size_t before = board.client().command_bytes();
  std::string storm;
  for (int i = 0; i < 2000; ++i) {
    for (int option : {1, 3, 31, 34, 99}) storm += command(will + i % 4, option);
    storm += iac + "\xF6";  // AYT
  }
  board.send(storm + "abc");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:abc", ms(10000)));
  board.pause(ms(300));
  EXPECT_LE(board.client().command_bytes() - before, storm.size());
  board.send("\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
}

// A client in line mode sends Ctrl+\ as BRK and DO TIMING-MARK: the break
// acts, and the mark is answered so the client's output goes on.
TEST(TelnetDoor, ALineModeBreakActsAndItsTimingMarkIsAnswered) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("abc\rgr");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:gr"));
  board.send(iac + "\xF3" + command(do_, 6) + command(will, 34));
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:gr*Break*")) << screen_text(board.screen());
  // The connection is handed back at the start of a row: the board's next
  // words (or "Connection closed") do not join "*Break*".
  EXPECT_NE(board.raw().find("*Break*\r\n"), std::string::npos);
  EXPECT_NE(board.raw().find(command(will, 6)), std::string::npos) << "WILL TIMING-MARK";
  EXPECT_NE(board.raw().find(command(dont, 34)), std::string::npos) << "LINEMODE refused";
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

// Urgent data is read in line. A Synch (RFC 854: IAC and an urgent DM)
// discards the data ahead of its mark, its commands still acting; a byte a
// client sends urgent on its own is typed like any other.
TEST(TelnetDoor, ASynchDiscardsTheDataAheadOfItsMark) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("a");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:a"));
  // Data, a command (AYT), then the Synch's IAC DM, in one segment.
  board.send_ending_urgent("xy" + iac + "\xF6" + iac + "\xF2");
  ASSERT_TRUE(board.wait_for_text(25, "Yes, the form is here")) << "the command acted";
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:a") << "xy was never typed";
  board.send("b");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:ab"));
  board.send_urgent('c');
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:abc"));
  board.send("\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

TEST(TelnetDoor, ACallerWhoDropsMidAnswerEndsTheDoorAtOnce) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("abc\r\ngrp\r\npar");
  ASSERT_TRUE(board.wait_for_text(18, "Copier?par"));
  auto start = std::chrono::steady_clock::now();
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, ms(1000));
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc", "grp"}));
}

TEST(TelnetDoor, TwoCallersWithTheSameStemInTurnKeepBothApplications) {
  TempFolder folder;
  for (const std::string handle : {"callerAA1", "callerAA2"}) {
    TelnetBoard board(folder.path());
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    for (const auto& text : short_answers(handle)) board.send(text + "\r");
    ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
    board.send("x");
    ASSERT_EQ(board.wait_exit(), 0);
  }
  EXPECT_EQ(folder.read("CALLERAA.APP.~1~"), expected_file(short_answers("callerAA1")));
  EXPECT_EQ(folder.read("CALLERAA.APP"), expected_file(short_answers("callerAA2")));
  EXPECT_FALSE(folder.exists("CALLERAA.APP.~2~"));
}

// Straight on a port, open to anyone: a stranger who types an earlier
// applicant's handle and hangs up never wipes that application.
TEST(TelnetDoor, OnAPortAStrangerWithTheSameStemNeverWipesAnEarlierApplication) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  auto alice = short_answers("alice");
  {
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    for (const auto& text : alice) board.send(text + "\r");
    ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
    board.send("x");
    ASSERT_EQ(board.wait_exit(), 0);
  }
  {
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
    board.send("ALICE\rgrp\ry\r5\r");
    ASSERT_TRUE(board.wait_for_text(22, "Real Name:"));
    board.hang_up();
    ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  }
  EXPECT_EQ(folder.read("ALICE.APP.~1~"), expected_file(alice));
  EXPECT_EQ(folder.read("ALICE.APP"), expected_file({"ALICE", "grp", "y", "5"}));
}

TEST(TelnetDoor, TheSocketUnitWayTakesTheAcceptedSocketAsStandardInputAndOutput) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.start = TelnetBoard::Start::socket_unit;
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  EXPECT_EQ(board.raw().substr(0, 6), command(will, 1) + command(will, 3));
  for (const auto& text : short_answers()) board.send(text + "\r\n");
  ASSERT_TRUE(board.wait_for_text(21, sign_off_name()));
  board.send("x");
  ASSERT_EQ(board.wait_exit(), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(short_answers()));
}

TEST(CommandLine, HelpAndVersionSayTheirPieceAndEverythingElseIsStatus2BeforeAnythingIsDrawn) {
  TempFolder folder;
  folder.write("door32.sys", "2\r\n5\r\n0\r\n");
  mkdir(folder.file("words").c_str(), 0755);
  folder.write("words/door32.sys", "2\r\nfive\r\n0\r\nB\r\n1\r\nJ\r\nj\r\n1\r\n30\r\n1\r\n1\r\n");
  mkdir(folder.file("type7").c_str(), 0755);
  folder.write("type7/DOOR32.SYS", "7\n5\n0\nB\n1\nJ\nj\n1\n30\n1\n1");
  mkdir(folder.file("closed").c_str(), 0755);
  folder.write("closed/door32.sys", "2\n77\n0\nB\n1\nJ\nj\n1\n30\n1\n1\n");
  mkdir(folder.file("file").c_str(), 0755);
  folder.write("file/door32.sys", "2\n2\n0\nB\n1\nJ\nj\n1\n30\n1\n1\n");  // descriptor 2 is a file here
  folder.write("door.sys", "COM1:\n38400\n8\n2\n" + std::string(13, '\n') + "soon\nlater\nGR\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // on standard error for status 2, else on standard output
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: bbsapply"},
      {{"--version"}, 0, "bbsapply " + changelog_version() + "\n"},
      {{"--colour"}, 2, "unknown option '--colour'"},
      {{"-d"}, 2, "-d needs a drop file"},
      {{"-d", "door32.sys", "more"}, 2, "unexpected 'more'"},
      {{"extra"}, 2, "unexpected 'extra'"},
      {{"--node", "70000"}, 2, "--node needs a whole number from 0 to 65535"},
      {{"--minutes=-1"}, 2, "--minutes needs a whole number from 0 to 1440"},
      {{"--idle", "soon"}, 2, "--idle needs a whole number from 0 to 1440"},
      {{"--charset=latin1"}, 2, "--charset is auto, utf8 or cp437"},
      {{"-d", "missing.sys"}, 2, "missing.sys: unknown drop file; a drop file is named door32.sys, door.sys"},
      {{"-d", "door.sys"}, 2, "door.sys line 19: minutes left is not a number"},
      {{"--drop-file", "dorinfo1.def"}, 2, "dorinfo1.def: No such file or directory"},
      {{"-d", "door32.sys"}, 2, "door32.sys: has 3 lines, 11 are needed"},
      {{"-d", "words/door32.sys"}, 2, "words/door32.sys line 2: the comm or socket handle is not a number"},
      {{"-d", "type7/DOOR32.SYS"}, 2, "type7/DOOR32.SYS line 1: comm type 7 is more than 2"},
      {{"-d", "closed/door32.sys"}, 2, "closed/door32.sys line 2: descriptor 77 is not open"},
      {{"-d", "file/door32.sys"}, 2, "file/door32.sys line 2: descriptor 2 is not a socket"},
  };
  for (const auto& c : cases) {
    auto run = run_command(folder.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_NE((c.status == 2 ? run.err : run.out).find(c.says), std::string::npos) << run.err << run.out;
    if (c.status == 2) {
      // A usage error is its line and one saying where the options are; a
      // drop file's problem is its one line, and the caller a door's, told
      // in words without a path; nothing is drawn.
      bool drop_problem = c.arguments.size() == 2 && (c.arguments[0] == "-d" || c.arguments[0] == "--drop-file");
      EXPECT_EQ(run.out, drop_problem ? std::string(start_refusal_words) : "") << c.says;
      std::size_t line_end = run.err.find('\n');
      EXPECT_EQ(run.err.rfind("bbsapply: ", 0), 0u) << run.err;
      EXPECT_EQ(run.err.substr(line_end + 1), drop_problem ? "" : "bbsapply --help shows the options.\n") << run.err;
    }
  }
}

}  // namespace
