#include "telnet/telnet_session.hpp"

#include <gtest/gtest.h>

#include "telnet/telnet_codes.hpp"

namespace {

std::string cmd(std::uint8_t verb, std::uint8_t option) {
  return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(option)};
}
std::string sub(std::initializer_list<int> payload) {
  std::string out = "\xFF\xFA";
  for (int b : payload) out += static_cast<char>(b);
  return out + "\xFF\xF0";
}

using namespace telnet;
using Clock = LineProtocol::Clock;

// What a call made of the bytes: its events written down in order
// ("data:ab window:100x40 interrupt"), and the replies.
struct Fed {
  std::string events, replies;
};
Fed feed(TelnetSession& session, const std::string& bytes, Clock::time_point at = Clock::now()) {
  std::vector<InputEvent> events;
  Fed fed;
  session.receive(bytes, at, events, fed.replies, false);
  for (const auto& event : events) {
    if (!fed.events.empty()) fed.events += ' ';
    switch (event.kind) {
      case InputEvent::Kind::data: fed.events += "data:" + event.bytes; break;
      case InputEvent::Kind::interrupt: fed.events += "interrupt"; break;
      case InputEvent::Kind::break_key: fed.events += "break"; break;
      case InputEvent::Kind::erase_character: fed.events += "erase-character"; break;
      case InputEvent::Kind::erase_line: fed.events += "erase-line"; break;
      case InputEvent::Kind::timing_mark: fed.events += "timing-mark"; break;
      case InputEvent::Kind::window:
        fed.events += "window:" + std::to_string(event.window.columns) + "x" + std::to_string(event.window.rows);
        break;
      case InputEvent::Kind::terminal_type: fed.events += "type:" + event.bytes; break;
      case InputEvent::Kind::charset:
        fed.events += event.charset == Charset::cp437 ? "charset:CP437" : "charset:UTF-8";
        break;
      case InputEvent::Kind::are_you_there: fed.events += "are-you-there"; break;
      default: fed.events += "other"; break;
    }
  }
  return fed;
}

TEST(TelnetSession, AsksForWhatTheFormNeedsAndIsAnsweredOnceTheClientHasAgreedAndReported) {
  TelnetSession session;
  auto opened = Clock::now();
  EXPECT_EQ(session.opening(), cmd(will, echo) + cmd(will, sga) + cmd(do_, sga) + cmd(do_, naws) +
                                   cmd(will, binary) + cmd(do_, binary) + cmd(do_, ttype));
  EXPECT_TRUE(session.negotiating());
  auto fed = feed(session, cmd(do_, echo) + cmd(do_, sga) + cmd(will, sga) + cmd(do_, binary) + cmd(will, binary) +
                               cmd(will, naws) + cmd(will, ttype),
                  opened + std::chrono::milliseconds(40));
  EXPECT_EQ(fed.replies, sub({ttype, ttype_send})) << "the terminal type is asked for once it is agreed";
  EXPECT_TRUE(session.negotiating()) << "the window and the type are still to come";
  ASSERT_TRUE(session.round_trip().has_value());
  EXPECT_GE(session.round_trip()->count(), 39) << "the first answer's delay is the line's round trip";
  fed = feed(session, sub({naws, 0, 100, 0, 40}) + sub({ttype, ttype_is, 'S', 'y', 'n', 'c', '\x1b', 'T'}));
  EXPECT_EQ(fed.replies, sub({ttype, ttype_send})) << "the next name of the client's list is asked for";
  EXPECT_EQ(fed.events, "window:100x40 type:SyncT") << "no control byte of a name reaches the log";
  EXPECT_TRUE(session.negotiating());
  fed = feed(session, sub({ttype, ttype_is, 'S', 'y', 'n', 'c', 'T'}));
  EXPECT_EQ(fed.replies, "") << "the same name again: the list has ended";
  EXPECT_EQ(fed.events, "");
  EXPECT_FALSE(session.negotiating());
  EXPECT_EQ(session.reported_window(), (WindowSize{100, 40}));
  EXPECT_EQ(session.terminal_types(), (std::vector<std::string>{"SyncT"}));
}

// What a hostile client sends of names and character sets: a name nobody
// asked for is dropped (a stream of them never grows the list), the list
// ends at eight, and a character-set request that is only the table's mark
// is refused, nothing read past its end.
TEST(TelnetSession, NamesAndCharacterSetsNobodyAskedForOrCutShort) {
  TelnetSession session;
  session.opening();
  auto fed = feed(session, sub({ttype, ttype_is, 'A'}) + sub({ttype, ttype_is, 'B'}));
  EXPECT_EQ(fed.events, "") << "names before any request";
  feed(session, cmd(will, ttype));
  std::string names;
  for (char name = 'A'; name <= 'L'; ++name) names += sub({ttype, ttype_is, name});
  feed(session, names);
  EXPECT_EQ(session.terminal_types().size(), 8u) << "asked until a name repeats, eight at most";
  EXPECT_EQ(session.terminal_types().front(), "A");
  fed = feed(session, sub({ttype, ttype_is, 'M'}) + sub({ttype, ttype_is, 'N'}));
  EXPECT_EQ(fed.events, "") << "names after the list has ended";
  EXPECT_EQ(session.terminal_types().size(), 8u);
  for (const auto& request : {std::string("[TTABLE]"), std::string("[TTABLE]\x01"), std::string("[TTABLE]\x01;"),
                              std::string()}) {
    TelnetSession offered;
    offered.opening();
    std::string payload = std::string{static_cast<char>(charset), static_cast<char>(charset_request)} + request;
    fed = feed(offered, cmd(will, charset) + "\xFF\xFA" + payload + "\xFF\xF0");
    EXPECT_NE(fed.replies.find(sub({charset, charset_rejected})), std::string::npos) << request;
  }
}

// A raw client's terminal answers a question before its client would have
// answered a single request: such a peer speaks no telnet, and nothing is
// waited for from it.
TEST(TelnetSession, APeerWhoseDataComesBeforeAnyAnswerSpeaksNoTelnet) {
  TelnetSession raw;
  raw.opening();
  EXPECT_TRUE(raw.silent()) << "nothing heard yet";
  feed(raw, "\x1b[25;80R");
  EXPECT_FALSE(raw.negotiating());
  EXPECT_FALSE(raw.silent()) << "its terminal spoke";
  TelnetSession client;
  client.opening();
  feed(client, cmd(wont, naws));
  EXPECT_FALSE(client.silent()) << "a refusal is an answer";
  feed(client, "\x1b[25;80R");
  EXPECT_TRUE(client.negotiating()) << "data after an answer: a telnet client, still owing answers";
}

// The terminal type is waited for while it can still come: asked once the
// client agreed, and no longer once the client takes its agreement back.
TEST(TelnetSession, TheTerminalTypeIsDueOnlyWhileItIsStillToCome) {
  TelnetSession session;
  session.opening();
  feed(session, cmd(do_, echo) + cmd(do_, sga) + cmd(will, sga) + cmd(do_, binary) + cmd(will, binary) +
                    cmd(wont, naws) + cmd(will, ttype));
  EXPECT_TRUE(session.negotiating()) << "the type is asked for and still to come";
  feed(session, cmd(wont, ttype));
  EXPECT_FALSE(session.negotiating()) << "withdrawn: it will never come";
}

// A report of 0 x 0 is a report (both sides unknown): the window is not
// waited for any longer.
TEST(TelnetSession, AWindowReportOfNoSizeEndsTheWaitForIt) {
  TelnetSession session;
  session.opening();
  feed(session, cmd(do_, echo) + cmd(do_, sga) + cmd(will, sga) + cmd(do_, binary) + cmd(will, binary) +
                    cmd(will, naws) + cmd(wont, ttype));
  EXPECT_TRUE(session.negotiating()) << "the window is still to come";
  EXPECT_EQ(feed(session, sub({naws, 0, 0, 0, 0})).events, "window:0x0");
  EXPECT_FALSE(session.negotiating());
}

TEST(TelnetSession, AClientThatRefusesEverythingHasAnsweredWithoutAWindow) {
  TelnetSession session;
  session.opening();
  auto fed = feed(session, cmd(dont, echo) + cmd(dont, sga) + cmd(wont, sga) + cmd(wont, naws) + cmd(dont, binary) +
                               cmd(wont, binary) + cmd(wont, ttype));
  EXPECT_EQ(fed.replies, "") << "refusals of our requests are not answered";
  EXPECT_FALSE(session.negotiating());
  EXPECT_EQ(session.reported_window(), (WindowSize{}));
}

// Every byte of a negotiation, a subnegotiation or any other command is
// taken out; the commands of RFC 854 become the keys they stand for, at
// their place; none of them is ever typed into an answer.
TEST(TelnetSession, CommandsBecomeTheirEventsAtTheirPlaceAndNothingElseIsData) {
  struct Case {
    const char* name;
    std::string input, events, replies;
  } const cases[] = {
      {"IP", "a\xFF\xF4" "b", "data:a interrupt data:b", ""},
      {"BRK", "\xFF\xF3", "break", ""},
      {"EC", "ab\xFF\xF7", "data:ab erase-character", ""},
      {"EL", "x\xFF\xF8y", "data:x erase-line data:y", ""},
      {"AYT", "\xFF\xF6", "are-you-there", ""},
      {"NOP, DM, GA", "x\xFF\xF1\xFF\xF2\xFF\xF9y", "data:xy", ""},
      {"line mode's break and its timing mark", "\xFF\xF3" + cmd(do_, timing_mark), "break timing-mark", ""},
      {"a timing mark at its place among the keys", "al" + cmd(do_, timing_mark) + "X", "data:al timing-mark data:X",
       ""},
      {"IAC IAC is the data byte FF", "\xFF\xFF", "data:\xFF", ""},
      {"an over-long subnegotiation is consumed up to its IAC SE",
       "abc" + sub({39}).substr(0, 3) + std::string(1100, 'A') + "\xFF\xF0\r", "data:abc\r", ""},
  };
  for (const auto& c : cases) {
    TelnetSession session;
    session.opening();
    auto fed = feed(session, c.input);
    EXPECT_EQ(fed.events, c.events) << c.name;
    EXPECT_EQ(fed.replies, c.replies) << c.name;
  }
}

TEST(TelnetSession, WindowReportsFollowTheClientsAgreementAndRfc1073) {
  TelnetSession session;
  session.opening();
  EXPECT_EQ(feed(session, cmd(will, naws) + sub({naws, 0, 80, 0, 24})).events, "window:80x24");
  // A side of 0 is one the client does not know: told as it is.
  EXPECT_EQ(feed(session, sub({naws, 0, 0, 0, 50})).events, "window:0x50");
  // Malformed: dropped whole.
  for (const std::string& report : {sub({naws, 0, 80, 0}), sub({naws, 0, 80, 0, 24, 0}), std::string(sub({naws}))}) {
    EXPECT_EQ(feed(session, report + "k").events, "data:k");
  }
  // Sides of 256 and more take both bytes.
  EXPECT_EQ(feed(session, sub({naws, 1, 44, 1, 4})).events, "window:300x260");
  EXPECT_EQ(feed(session, sub({naws, 0, 0, 0, 50})).events, "window:0x50");
  // A report of an option never asked for nor agreed to is no report.
  TelnetSession unasked;
  EXPECT_EQ(feed(unasked, sub({naws, 0, 70, 0, 20}) + "k").events, "data:k");
  // A report sent before the client's WILL reaches the program (RFC 1073
  // lets a client agree and report in one flight): ours asked for it.
  TelnetSession early;
  early.opening();
  EXPECT_EQ(feed(early, sub({naws, 0, 90, 0, 30}) + cmd(will, naws)).events, "window:90x30");
  // After WONT NAWS a report is no longer taken.
  EXPECT_EQ(feed(session, cmd(wont, naws) + sub({naws, 0, 100, 0, 40})).events, "");
  EXPECT_EQ(session.reported_window(), (WindowSize{0, 50}));
}

TEST(TelnetSession, AStormOfRequestsCostsTheCallerAsManyBytesAsItSentAtMost) {
  TelnetSession session;
  session.opening();
  std::string storm;
  for (int i = 0; i < 300; ++i) {
    for (std::uint8_t option : {echo, sga, naws, linemode, std::uint8_t{99}, std::uint8_t{200}}) {
      for (std::uint8_t verb : {will, wont, do_, dont}) storm += cmd(verb, option);
    }
    storm += "\xFF\xF6";  // AYT
  }
  auto fed = feed(session, storm);
  EXPECT_LE(fed.replies.size(), storm.size());
  EXPECT_EQ(fed.events, "are-you-there") << "three hundred questions, one answer";
}

// A client's own REQUEST (RFC 2066): the first byte is the list's
// separator, each name is taken whole, the first name the program shows
// is accepted as the client spelled it, and one it does not know is
// passed over (a translation table's mark and version before the list
// too). Once agreed, the set is told once as an event.
TEST(TelnetSession, AClientsCharacterSetRequestIsAnsweredFromItsList) {
  auto request = [](const std::string& list) {
    return "\xFF\xFA" + std::string{static_cast<char>(charset), static_cast<char>(charset_request)} + list + "\xFF\xF0";
  };
  auto answer = [](int what, const std::string& name) {
    return "\xFF\xFA" + std::string{static_cast<char>(charset), static_cast<char>(what)} + name + "\xFF\xF0";
  };
  struct Case {
    const char* name;
    std::string list, reply, events;
  } const cases[] = {
      {"the first it shows", ";UTF-8;IBM437", answer(charset_accepted, "UTF-8"), "charset:UTF-8"},
      {"a blank separates", " IBM437 UTF-8", answer(charset_accepted, "IBM437"), "charset:CP437"},
      {"an unknown first name passed over", ";ISO-8859-1;KOI8-R;cp437", answer(charset_accepted, "cp437"),
       "charset:CP437"},
      {"a name taken whole, not its start", ";UTF-8X;UTF;utf-8", answer(charset_accepted, "utf-8"),
       "charset:UTF-8"},
      {"a name taken whole, not its end", ";XUTF-8", answer(charset_rejected, ""), ""},
      {"none it shows", ";ISO-8859-1;KOI8-R", answer(charset_rejected, ""), ""},
      {"an empty list", ";", answer(charset_rejected, ""), ""},
      {"a table's mark and version first", "[TTABLE]\x01;ISO-8859-1;UTF-8", answer(charset_accepted, "UTF-8"),
       "charset:UTF-8"},
  };
  for (const auto& c : cases) {
    TelnetSession session;
    session.opening();
    auto fed = feed(session, cmd(will, charset));
    auto pos = fed.replies.find(cmd(do_, charset));
    EXPECT_NE(pos, std::string::npos) << c.name << ": the offer is taken";
    fed = feed(session, request(c.list));
    EXPECT_EQ(fed.replies, c.reply) << c.name;
    EXPECT_EQ(fed.events, c.events) << c.name;
  }
}

// The program's own REQUEST goes out once, when the client agrees; its
// ACCEPTED ends the start's wait for it and names the set; a name the
// program never offered is no answer to take.
TEST(TelnetSession, TheProgramsCharacterSetRequestGoesOnceAndItsAnswerEndsTheWait) {
  TelnetSession session;
  session.opening();
  feed(session, cmd(do_, echo) + cmd(do_, sga) + cmd(will, sga) + cmd(do_, binary) + cmd(will, binary) +
                    cmd(wont, naws) + cmd(wont, ttype));
  EXPECT_FALSE(session.negotiating());
  auto fed = feed(session, cmd(do_, charset));
  const std::string our_request = "\xFF\xFA" + std::string{static_cast<char>(charset), static_cast<char>(charset_request)} +
                                  ";UTF-8;IBM437;CP437;437\xFF\xF0";
  EXPECT_EQ(fed.replies, cmd(will, charset) + our_request);
  EXPECT_TRUE(session.negotiating()) << "its answer is awaited";
  fed = feed(session, cmd(will, charset));
  EXPECT_EQ(fed.replies.find(our_request), std::string::npos) << "asked once";
  fed = feed(session, sub({charset, charset_accepted, 'K', 'O', 'I', '8'}));
  EXPECT_EQ(fed.events, "") << "a set the program never offered";
  fed = feed(session, sub({charset, charset_accepted, 'I', 'B', 'M', '4', '3', '7'}));
  EXPECT_EQ(fed.events, "charset:CP437");
  EXPECT_FALSE(session.negotiating());
  fed = feed(session, sub({charset, charset_accepted, 'U', 'T', 'F', '-', '8'}));
  EXPECT_EQ(fed.events, "") << "the first agreement stands";
}

// A telnet client may end a line with a lone LF: that is Enter too.
TEST(TelnetSession, ALoneLineFeedIsEnter) {
  TelnetSession session;
  session.opening();
  EXPECT_EQ(feed(session, "abc\n").events, "data:abc\r");
  EXPECT_EQ(feed(session, "d\r\n").events, "data:d\r");
}

TEST(TelnetSession, OutputDoublesFfAndOutsideBinaryModeSendsALoneCrAsCrNul) {
  TelnetSession session;
  EXPECT_EQ(session.frame("a\rb\r\n\xFF"), std::string("a\r\0b\r\n\xFF\xFF", 8));
  session.opening();
  feed(session, cmd(do_, binary));
  EXPECT_EQ(session.frame("a\rb\r\n\xFF"), "a\rb\r\n\xFF\xFF");
  EXPECT_EQ(session.timing_mark_answer(), cmd(will, timing_mark));
}

}  // namespace
