/*
 * Drives a TelnetSession with hand-built client commands and checks the data it passes on, the
 * replies it sends and the state it keeps. Most tests call start() first, which writes the opening
 * requests, and then feed the client's answers; the session counts as answered once each request
 * is refused, or agreed and its report received. The rest covers commands turned into keys,
 * malformed reports, a bound on replies, and output escaping before and after binary mode.
 */
#include "connection/telnet_session.hpp"

#include <gtest/gtest.h>

#include "connection/telnet_codes.hpp"

namespace {

std::string cmd(std::uint8_t verb, std::uint8_t option) {
  // The braces make a string of exactly three chars, so an option with code 0 is kept.
  return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(option)};
}
std::string sub(std::initializer_list<int> payload) {
  std::string out = "\xFF\xFA";
  // Payload bytes go in as given: an FF among them would have to be listed twice.
  for (int b : payload) out += static_cast<char>(b);
  return out + "\xFF\xF0";
}

using namespace telnet;

struct Fed {
  std::string data, replies;
};
// Replies and data start empty at each call, while the session carries its state from one call to
// the next.
Fed feed(TelnetSession& session, const std::string& bytes) {
  Fed fed;
  session.feed(bytes, fed.data, fed.replies);
  return fed;
}

TEST(TelnetSession, AsksForWhatTheFormNeedsAndIsAnsweredOnceTheClientHasAgreedAndReported) {
  TelnetSession session;
  std::string start;
  session.start(start);
  EXPECT_EQ(start, cmd(will, echo) + cmd(will, sga) + cmd(do_, sga) + cmd(do_, naws) + cmd(will, binary) +
                       cmd(do_, binary) + cmd(do_, ttype));
  EXPECT_FALSE(session.answered());
  // Each of the seven requests is agreed to here. Agreement alone needs no reply, or the two sides
  // could go on confirming each other without end.
  auto fed = feed(session, cmd(do_, echo) + cmd(do_, sga) + cmd(will, sga) + cmd(do_, binary) + cmd(will, binary) +
                               cmd(will, naws) + cmd(will, ttype));
  EXPECT_EQ(fed.replies, sub({ttype, ttype_send})) << "the terminal type is asked for once it is agreed";
  EXPECT_FALSE(session.answered()) << "the window and the type are still to come";
  // The size is two bytes each, high byte first: 0, 100 is 100 columns and 0, 40 is 40 rows. The
  // Esc inside the name is dropped, leaving SyncT.
  fed = feed(session, sub({naws, 0, 100, 0, 40}) + sub({ttype, ttype_is, 'S', 'y', 'n', 'c', '\x1b', 'T'}));
  EXPECT_EQ(fed.replies, "");
  EXPECT_TRUE(session.answered());
  ASSERT_TRUE(session.window().has_value());
  EXPECT_EQ(session.window()->columns, 100);
  EXPECT_EQ(session.window()->rows, 40);
  EXPECT_EQ(session.terminal_type(), "SyncT") << "no control byte of a name reaches the log";
  EXPECT_TRUE(session.take_window_report());
  EXPECT_FALSE(session.take_window_report());
}

TEST(TelnetSession, AClientThatRefusesEverythingHasAnsweredWithoutAWindow) {
  TelnetSession session;
  std::string start;
  session.start(start);
  auto fed = feed(session, cmd(dont, echo) + cmd(dont, sga) + cmd(wont, sga) + cmd(wont, naws) + cmd(dont, binary) +
                               cmd(wont, binary) + cmd(wont, ttype));
  EXPECT_EQ(fed.replies, "") << "refusals of our requests are not answered";
  EXPECT_TRUE(session.answered());
  EXPECT_FALSE(session.window().has_value());
}

TEST(TelnetSession, CommandsBecomeTheirKeysAtTheirPlaceAndAreYouThereIsABell) {
  TelnetSession session;
  struct Case {
    std::string input, data, replies;
  } const cases[] = {
      {"a\xFF\xF4" "b", "a\x03" "b", ""},  // IP: Ctrl+C
      {"\xFF\xF3", "\x1c", ""},                                      // BRK: the break key
      {"ab\xFF\xF7", "ab\x7f", ""},                                 // EC: Backspace
      {"\xFF\xF8", "\x1b[27;1;27~", ""},                             // EL: Esc, erasing the answer
      {"\xFF\xF6", "", "\a"},                                        // AYT
      {"x\xFF\xF1\xFF\xF2\xFF\xF9y", "xy", ""},                      // NOP, DM, GA: nothing
      {"\xFF\xF3" + cmd(do_, timing_mark), "\x1c", cmd(will, timing_mark)},  // line mode's break
      {"\xFF\xFF", "\xFF", ""},
  };
  // One session runs through all the rows, so each input has to end outside a command or it would
  // spoil the next.
  for (const auto& c : cases) {
    auto fed = feed(session, c.input);
    EXPECT_EQ(fed.data, c.data);
    EXPECT_EQ(fed.replies, c.replies);
  }
}

TEST(TelnetSession, AMalformedWindowReportIsDroppedWhole) {
  TelnetSession session;
  // A size takes four bytes after the option; these have three, five and none. The k behind each
  // shows that the session is back to reading data.
  for (const std::string& report : {sub({naws, 0, 80, 0}), sub({naws, 0, 80, 0, 24, 0}), std::string(sub({naws}))}) {
    auto fed = feed(session, report + "k");
    EXPECT_EQ(fed.data, "k");
  }
  EXPECT_FALSE(session.window().has_value());
  EXPECT_FALSE(session.take_window_report());
}

TEST(TelnetSession, AStormOfRequestsCostsTheCallerAsManyBytesAsItSentAtMost) {
  TelnetSession session;
  std::string start;
  session.start(start);
  std::string storm;
  for (int i = 0; i < 300; ++i) {
    for (std::uint8_t option : {echo, sga, naws, linemode, std::uint8_t{99}, std::uint8_t{200}}) {
      for (std::uint8_t verb : {will, wont, do_, dont}) storm += cmd(verb, option);
    }
    // Each round adds 6 options * 4 verbs * 3 bytes + 2 = 74 bytes, so the storm is 22200 bytes
    // and the replies may not exceed that.
    storm += "\xFF\xF6";  // AYT
  }
  auto fed = feed(session, storm);
  EXPECT_LE(fed.replies.size(), storm.size());
  EXPECT_EQ(fed.data, "");
}

TEST(TelnetSession, OutputDoublesFfAndOutsideBinaryModeSendsALoneCrAsCrNul) {
  TelnetSession session;
  // The length 8 is given because the expected text holds a NUL: only the CR before b gains one,
  // the CR LF pair stays, and FF is doubled in either mode.
  EXPECT_EQ(session.escape_output("a\rb\r\n\xFF"), std::string("a\r\0b\r\n\xFF\xFF", 8));
  std::string start;
  session.start(start);
  // The client's DO alone switches the output to binary; its own sending direction is negotiated
  // apart.
  feed(session, cmd(do_, binary));
  EXPECT_EQ(session.escape_output("a\rb\r\n\xFF"), "a\rb\r\n\xFF\xFF");
}

}  // namespace
