// Scripted telnet clients on a real TCP socket, each trying one way for the
// bytes of one layer to leak into the meaning of another: none does.
#include <gtest/gtest.h>

#include <cstdlib>


#include "support/board_look.hpp"
#include "support/private_log.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/telnet_client.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

std::string command(int verb, int option) {
  return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(option)};
}
constexpr int will = 0xFB, wont = 0xFC, do_ = 0xFD, dont = 0xFE;
constexpr int binary = 0, timing_mark = 6, naws = 31, linemode = 34;

std::size_t count_of(const std::string& haystack, const std::string& needle, std::size_t from = 0) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle, from); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// `replies` with every cursor report of a row past 1 (the window
// question's answer) replaced by `instead`.
std::string window_answers_replaced(const std::string& replies, const std::string& instead) {
  std::string out;
  for (std::size_t at = 0; at < replies.size();) {
    std::size_t end = replies.find('R', at);
    bool report = replies.compare(at, 2, "\x1b[") == 0 && end != std::string::npos;
    if (report && std::atoi(replies.c_str() + at + 2) > 1) {
      out += instead;
      at = end + 1;
    } else {
      out += replies[at++];
    }
  }
  return out;
}

// The log line's closing part: "(utf8, 80x25, XTERM)".
std::string caller_in_log(PrivateLog& log) {
  auto datagram = log.next();
  if (!datagram) return "no line";
  auto open = datagram->rfind(" (");
  return open == std::string::npos ? *datagram : datagram->substr(open + 1);
}

// With NAWS refused, the terminal answers the window question with a report
// of a shape no question takes, then the character set's answer: each is
// taken by its shape, the window is the standard one, the form goes on.
TEST(TelnetEvents, ReportsAreTakenByTheirShapeNeverByTheirOrder) {
  SKIP_WITHOUT(private_namespace_missing());
  const std::string bad_reports[] = {"\x1b[?40;100R", "\x1b[" + std::string(49, ';') + "R",
                                     "\x1b[" + std::string(30, '0') + "25;80R", "\x1b[" + std::string(100000, '9') + "R",
                                     ""};
  for (const auto& bad : bad_reports) {
    SCOPED_TRACE(bad.substr(0, 12));
    TempFolder folder;
    PrivateLog log(folder.path());
    TelnetBoard::Options options;
    options.client.refused = {naws};
    options.before_exec = log.in_child();
    // The window question's answer (any row past 1) becomes the bad report.
    options.answer_filter = [&](const std::string& replies) { return window_answers_replaced(replies, bad); };
    TelnetBoard board(folder.path(), options);
    ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:")) << screen_text(board.screen());
    board.send("abc\r");
    ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
    board.hang_up();
    ASSERT_EQ(board.wait_exit(), 0);
    EXPECT_EQ(caller_in_log(log), "(utf8, 80x25, XTERM)");
    EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
  }
}

// RFC 855: everything up to IAC SE is the subnegotiation, however long; none
// of it is typed into the answer.
TEST(TelnetEvents, AnOverLongSubnegotiationNeverReachesTheAnswer) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("abc\xFF\xFA\x27" + std::string(1100, 'A') + "\xFF\xF0\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:abc");
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

// RFC 1073: a window report of 0 x 50 knows only the rows; the columns are
// found as for a client without reports. The form is not held as too small.
TEST(TelnetEvents, AWindowReportWithASideOfZeroIsNoWindowTooSmall) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.client.rows = 50;
  options.client.reported_window = std::pair{0, 50};
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:")) << screen_text(board.screen(), 50);
  EXPECT_EQ(board.raw().find("This form needs a window"), std::string::npos);
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
}

// RFC 854 and 1143: a request to turn an option off is always accepted, even
// after many changes; what turns one on, and the refusals, are bounded.
TEST(TelnetEvents, DisablesAreAlwaysHonouredAndNoPeerKeepsALoopGoing) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.client.policy = TelnetClient::Policy::passive;  // the script alone negotiates
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  // BINARY agreed to, then twelve times off and on again: twenty-four
  // changes, every one answered.
  board.send(command(do_, binary));
  board.pause(ms(100));
  std::size_t mark = board.raw().size();
  std::string flips;
  for (int i = 0; i < 12; ++i) flips += command(dont, binary) + command(do_, binary);
  board.send(flips);
  board.pause(ms(300));
  EXPECT_EQ(count_of(board.raw(), command(wont, binary), mark), 12u) << "each disable accepted";
  EXPECT_EQ(count_of(board.raw(), command(will, binary), mark), 12u);
  // A client that answers every refusal by offering again: a bounded number
  // of refusals, then silence, and the form still answers keys.
  mark = board.raw().size();
  for (int round = 0; round < 200; ++round) {
    board.send(command(will, linemode));
    board.pause(ms(5));
  }
  board.pause(ms(300));
  EXPECT_LE(count_of(board.raw(), command(dont, linemode), mark), 16u);
  board.send("abc\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
}

// RFC 860: "al", a timing mark and "X" in one packet: the mark is answered
// after the echo of "al", and before that of "X".
TEST(TelnetEvents, ATimingMarkIsAnsweredAfterTheOutputOfWhatCameBeforeIt) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  std::size_t mark = board.raw().size();
  board.send("al" + command(do_, timing_mark) + "X");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:alX"));
  ASSERT_TRUE(board.wait_for_raw(command(will, timing_mark)));
  std::string after = board.raw().substr(mark);
  std::size_t answer = after.find(command(will, timing_mark));
  EXPECT_NE(after.rfind("al", answer), std::string::npos) << "the echo of al first";
  EXPECT_EQ(after.find('X'), after.find('X', answer)) << "X only after the answer";
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
}

// A report of the window after the client refused NAWS is no report.
TEST(TelnetEvents, AWindowReportAfterWontNawsIsIgnored) {
  TempFolder folder;
  TelnetBoard::Options options;
  options.client.refused = {naws};
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send(TelnetClient::window_report(60, 20));
  board.pause(ms(300));
  EXPECT_EQ(board.raw().find("This form needs a window"), std::string::npos);
  board.send("abc\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_EQ(board.wait_exit(ms(1000)), 0);
}

// IP or BRK before the first screen ends the run at once: nothing of the
// form is drawn, and the run is logged as broken off.
TEST(TelnetEvents, ABreakDuringTheStartEndsTheRunAtOnce) {
  SKIP_WITHOUT(private_namespace_missing());
  for (const char* command_byte : {"\xF4", "\xF3"}) {
    TempFolder folder;
    PrivateLog log(folder.path());
    TelnetBoard::Options options;
    options.client.policy = TelnetClient::Policy::passive;  // the start waits for answers that never come
    options.answers_questions = false;
    options.before_exec = log.in_child();
    TelnetBoard board(folder.path(), options);
    board.send(std::string("\xFF") + command_byte);
    ASSERT_EQ(board.wait_exit(ms(2000)), 0);
    EXPECT_EQ(board.raw().find(utf8_of(built_in_board().sign_off_bar).substr(0, 3)), std::string::npos);
    EXPECT_EQ(screen_text(board.screen()).find("Enter Your Handle"), std::string::npos);
    auto datagram = log.next();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_NE(datagram->find("no file: break"), std::string::npos) << *datagram;
  }
}

// A window corner dragged about sends a storm of reports: 3,000 in one
// burst cost at most two redraws of the whole screen, not one each; a
// single change is still drawn at once.
TEST(TelnetEvents, AStormOfWindowReportsCostsAtMostTwoRedrawsAndOneChangeIsDrawnAtOnce) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  const std::string erase = "\x1b[2J";
  std::size_t before = board.raw().size();
  board.send(TelnetClient::window_report(100, 30));
  ASSERT_TRUE(board.wait_until([&] { return count_of(board.raw(), erase, before) == 1; }, ms(500)))
      << "a change the caller can see is drawn at once";
  board.pause(ms(200));
  EXPECT_EQ(count_of(board.raw(), erase, before), 1u);
  before = board.raw().size();
  std::string storm;
  for (int i = 0; i < 3000; ++i) storm += TelnetClient::window_report(i % 2 ? 100 : 90, i % 2 ? 30 : 28);
  board.send(storm);
  board.pause(ms(1000));
  EXPECT_LE(count_of(board.raw(), erase, before), 2u);
  EXPECT_LT(board.raw().size() - before, 2u * 4096) << "a redraw or two, not 3,000";
  board.send("abc\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:")) << "the form goes on";
  board.hang_up();
  ASSERT_TRUE(board.wait_exit(ms(1000)).has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

// The terminal's answers to the start's questions arrive in pieces (a
// retransmission, a slow hop): split 600 ms after their ESC, or a byte
// every 50 ms, 600 ms, 2 s or 5 s, with the window reported (only the
// character set asked) or not. Their bytes are held, however long the
// gaps and whether their question is still open or not, and never typed
// into the handle; the caller's keys behind them are.
struct SlowAnswer {
  const char* name;
  ms split_gap, byte_gap;
  bool naws;
};
class TelnetReports : public ::testing::TestWithParam<SlowAnswer> {};

TEST_P(TelnetReports, AReportInPiecesIsNeverTypedHoweverLongItsGaps) {
  const SlowAnswer& c = GetParam();
  TempFolder folder;
  TelnetBoard::Options options;
  if (!c.naws) options.client.refused = {31};  // no NAWS: the window is asked too
  options.answer_split_gap = c.split_gap;
  options.answer_byte_gap = c.byte_gap;
  TelnetBoard board(folder.path(), options);
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:", ms(5000)));
  board.send("abc");  // behind the answers, as TCP keeps them
  ASSERT_TRUE(board.wait_until([&] { return !board.in_flight(); }, ms(120000)));
  board.send("\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:")) << screen_text(board.screen());
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:abc");
  board.hang_up();
  ASSERT_TRUE(board.wait_exit(ms(1000)).has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, TelnetReports,
    ::testing::Values(SlowAnswer{"Split600ms", ms(600), ms(0), false}, SlowAnswer{"Bytes50ms", ms(0), ms(50), false},
                      SlowAnswer{"Bytes600ms", ms(0), ms(600), false}, SlowAnswer{"ByTheClockBytes2s", ms(0), ms(2000), false},
                      SlowAnswer{"ByTheClockBytes5s", ms(0), ms(5000), false}, SlowAnswer{"Bytes50msNaws", ms(0), ms(50), true},
                      SlowAnswer{"Bytes600msNaws", ms(0), ms(600), true}, SlowAnswer{"ByTheClockBytes2sNaws", ms(0), ms(2000), true},
                      SlowAnswer{"ByTheClockBytes5sNaws", ms(0), ms(5000), true}),
    [](const ::testing::TestParamInfo<SlowAnswer>& each) { return std::string(each.param.name); });

// RFC 854's Are You There is answered with printable evidence that covers
// no answer (the bottom row, until the next key); Abort Output with an
// urgent IAC DM, where the output it gets starts again.
TEST(TelnetEvents, AreYouThereIsAnsweredInWordsAndAbortOutputWithADataMark) {
  TempFolder folder;
  TelnetBoard board(folder.path());
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:"));
  board.send("ab");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:ab"));
  board.send("\xFF\xF6\xFF\xF6");  // asked twice
  ASSERT_TRUE(board.wait_for_text(25, "Yes, the form is here: go on where you were."));
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:ab") << "the answer is untouched";
  board.send("c");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:abc"));
  EXPECT_TRUE(board.wait_until([&] { return board.screen().row_text(25).empty(); })) << "gone with the key";
  // Keys and AYT in one segment: the keys typed, then the question answered.
  board.send("de\xFF\xF6");
  ASSERT_TRUE(board.wait_for_text(25, "Yes, the form is here: go on where you were."));
  EXPECT_EQ(board.screen().row_text(14), "Enter Your Handle:abcde");
  board.send("\b\b");
  ASSERT_TRUE(board.wait_for_text(14, "Enter Your Handle:abc"));
  EXPECT_TRUE(board.wait_until([&] { return board.screen().row_text(25).empty(); }));
  std::size_t before = board.raw().size();
  board.send("\xFF\xF5");
  EXPECT_TRUE(board.wait_for_raw("\xFF\xF2")) << "IAC DM";
  EXPECT_EQ(board.raw().find("\xFF\xF2", before), board.raw().size() - 2);
  board.send("\r");
  ASSERT_TRUE(board.wait_for_text(16, "Group Affiliations:"));
  board.hang_up();
  ASSERT_TRUE(board.wait_exit(ms(1000)).has_value());
  EXPECT_EQ(folder.read("ABC.APP"), expected_file({"abc"}));
}

}  // namespace
