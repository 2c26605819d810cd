#include "telnet/telnet_negotiator.hpp"

#include <gtest/gtest.h>

#include "telnet/telnet_codes.hpp"

namespace {

using Side = TelnetNegotiator::Side;

std::string cmd(std::uint8_t verb, std::uint8_t option) {
  return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(option)};
}

// One step: the program asks (ask) or the client sends `verb`; what goes out.
struct Step {
  enum Kind { ask_on, ask_off, receive } kind;
  Side side;            // for ask
  std::uint8_t verb;    // for receive
  std::uint8_t option;
  std::string sent;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  bool ours_on, theirs_on;  // of the last step's option, at the end
  bool waiting;
};

constexpr std::uint8_t echo = telnet::echo, naws = telnet::naws, linemode = telnet::linemode;

// The options of these tests: echo and 8-bit data on our side, the window
// size, go-aheads and 8-bit data on the client's, a timing mark in the
// stream, the rest refused.
constexpr TelnetOption test_options[] = {
    {echo, Stance::ask, Stance::refuse},
    {naws, Stance::refuse, Stance::ask},
    {telnet::sga, Stance::refuse, Stance::accept},
    {telnet::binary, Stance::accept, Stance::accept},
    {telnet::timing_mark, Stance::in_stream, Stance::refuse},
};
constexpr std::uint8_t will = telnet::will, wont = telnet::wont, do_ = telnet::do_, dont = telnet::dont;

TEST(TelnetNegotiator, FollowsTheQMethodOfRfc1143) {
  const Case cases[] = {
      {"a request of ours is acknowledged, never answered again",
       {{Step::ask_on, Side::ours, 0, echo, cmd(will, echo)}, {Step::receive, {}, do_, echo, ""}}, true, false, false},
      {"a refusal of our request is taken without a word",
       {{Step::ask_on, Side::ours, 0, echo, cmd(will, echo)}, {Step::receive, {}, dont, echo, ""}}, false, false, false},
      {"the client's own request for a supported option is agreed to once",
       {{Step::receive, {}, will, naws, cmd(do_, naws)}, {Step::receive, {}, will, naws, ""}}, false, true, false},
      {"a request for what is already so is ignored",
       {{Step::receive, {}, wont, naws, ""}, {Step::receive, {}, dont, echo, ""}}, false, false, false},
      {"an unsupported option is refused once a request, either side",
       {{Step::receive, {}, will, linemode, cmd(dont, linemode)}, {Step::receive, {}, do_, linemode, cmd(wont, linemode)},
        {Step::receive, {}, will, linemode, cmd(dont, linemode)}}, false, false, false},
      {"the client turning an agreed option off is acknowledged",
       {{Step::ask_on, Side::ours, 0, echo, cmd(will, echo)}, {Step::receive, {}, do_, echo, ""},
        {Step::receive, {}, dont, echo, cmd(wont, echo)}, {Step::receive, {}, dont, echo, ""}}, false, false, false},
      {"asking again while a request is pending sends nothing",
       {{Step::ask_on, Side::theirs, 0, naws, cmd(do_, naws)}, {Step::ask_on, Side::theirs, 0, naws, ""}}, false, false, true},
      {"the opposite asked while pending goes out once the answer has come",
       {{Step::ask_on, Side::theirs, 0, naws, cmd(do_, naws)}, {Step::ask_off, Side::theirs, 0, naws, ""},
        {Step::receive, {}, will, naws, cmd(dont, naws)}, {Step::receive, {}, wont, naws, ""}}, false, false, false},
      {"a queued opposite withdrawn before the answer is never sent",
       {{Step::ask_on, Side::theirs, 0, naws, cmd(do_, naws)}, {Step::ask_off, Side::theirs, 0, naws, ""},
        {Step::ask_on, Side::theirs, 0, naws, ""}, {Step::receive, {}, will, naws, ""}}, false, true, false},
      {"a refusal of a pending request with the opposite queued leaves it off",
       {{Step::ask_on, Side::theirs, 0, naws, cmd(do_, naws)}, {Step::ask_off, Side::theirs, 0, naws, ""},
        {Step::receive, {}, wont, naws, ""}}, false, false, false},
      {"a pending 'off' answered 'on' is a faulty peer: no reply, no loop",
       {{Step::receive, {}, will, naws, cmd(do_, naws)}, {Step::ask_off, Side::theirs, 0, naws, cmd(dont, naws)},
        {Step::receive, {}, will, naws, ""}}, false, false, false},
      {"DO TIMING-MARK is no state: answered by whoever reads the stream, not here",
       {{Step::receive, {}, do_, telnet::timing_mark, ""}, {Step::receive, {}, dont, telnet::timing_mark, ""}},
       false, false, false},
  };
  for (const auto& c : cases) {
    TelnetNegotiator negotiator(test_options);
    std::uint8_t option = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      std::string out;
      if (step.kind == Step::receive) {
        negotiator.receive(step.verb, step.option, out);
      } else {
        negotiator.ask(step.side, step.option, step.kind == Step::ask_on, out);
      }
      EXPECT_EQ(out, step.sent) << c.name << ", step " << i + 1;
      option = step.option;
    }
    EXPECT_EQ(negotiator.enabled(Side::ours, option), c.ours_on) << c.name;
    EXPECT_EQ(negotiator.enabled(Side::theirs, option), c.theirs_on) << c.name;
    EXPECT_EQ(negotiator.waiting(), c.waiting) << c.name;
  }
}

TEST(TelnetNegotiator, AGrantIsReportedOnceAndOnlyForOurOwnRequest) {
  TelnetNegotiator negotiator(test_options);
  std::string out;
  negotiator.receive(will, naws, out);  // the client's own offer
  EXPECT_FALSE(negotiator.take_granted(naws));
  negotiator.ask(Side::theirs, telnet::ttype, true, out);
  negotiator.receive(will, telnet::ttype, out);
  EXPECT_TRUE(negotiator.take_granted(telnet::ttype));
  EXPECT_FALSE(negotiator.take_granted(telnet::ttype));
}

// Two peers out of step (each taking the other's acknowledgement for a new
// request) would flip an option for ever. A disable is always accepted
// (RFC 854, 1143: a client in WANTNO would wait for ever); what turns the
// option on is agreed to a bounded number of times, then refused, and the
// refusals are bounded too.
TEST(TelnetNegotiator, NoClientKeepsALoopGoingAndEveryDisableIsAccepted) {
  struct Flip {
    const char* name;
    std::uint8_t on, off, option;
    std::string agree, accept_off, refuse;
  } const cases[] = {
      {"the client's side (WILL, WONT)", will, wont, naws, cmd(do_, naws), cmd(dont, naws), cmd(dont, naws)},
      {"our side (DO, DONT)", do_, dont, telnet::binary, cmd(will, telnet::binary), cmd(wont, telnet::binary),
       cmd(wont, telnet::binary)},
  };
  for (const auto& c : cases) {
    TelnetNegotiator negotiator(test_options);
    int agreed = 0, refused = 0;
    for (int i = 0; i < 1000; ++i) {
      std::string on, off;
      negotiator.receive(c.on, c.option, on);
      if (on == c.agree) ++agreed;
      if (on == c.refuse) ++refused;
      bool was_on = on == c.agree;
      negotiator.receive(c.off, c.option, off);
      // Whenever the option is on, the request to turn it off is answered.
      if (was_on) {
        EXPECT_EQ(off, c.accept_off) << c.name << ", round " << i;
      }
      EXPECT_FALSE(negotiator.enabled(Side::theirs, c.option) || negotiator.enabled(Side::ours, c.option))
          << c.name << ", round " << i;
    }
    EXPECT_EQ(agreed, 16) << c.name;
    EXPECT_EQ(refused, 16) << c.name << ": then the requests are ignored";
  }
  TelnetNegotiator negotiator(test_options);
  std::string other;
  for (int i = 0; i < 100; ++i) {
    negotiator.receive(will, naws, other);
    negotiator.receive(wont, naws, other);
  }
  other.clear();
  negotiator.receive(will, telnet::sga, other);
  EXPECT_EQ(other, cmd(do_, telnet::sga)) << "other options are not affected";
}

// A client that answers every refusal by offering the option again (WILL
// LINEMODE after DONT LINEMODE, DO 200 after WONT 200) is refused a
// bounded number of times, then ignored.
TEST(TelnetNegotiator, AClientThatReOffersARefusedOptionIsRefusedOnlyAWhile) {
  for (std::uint8_t verb : {will, do_}) {
    TelnetNegotiator negotiator(test_options);
    std::string out;
    std::uint8_t option = verb == will ? linemode : std::uint8_t{200};
    for (int i = 0; i < 35000; ++i) negotiator.receive(verb, option, out);
    EXPECT_EQ(out.size(), 16u * 3) << static_cast<int>(verb);
  }
}

// Whatever the client sends, each command it sends gets at most one reply.
// The start asks for what the table asks for, in its order; a timing mark
// is left to the reader of the stream.
TEST(TelnetNegotiator, TheTableSaysWhatIsAskedAndWhatIsAnsweredInTheStream) {
  TelnetNegotiator negotiator(test_options);
  std::string out;
  negotiator.open(out);
  EXPECT_EQ(out, cmd(will, echo) + cmd(do_, naws));
  out.clear();
  EXPECT_EQ(negotiator.receive(do_, telnet::timing_mark, out), TelnetNegotiator::Heard::in_stream);
  EXPECT_EQ(negotiator.receive(will, telnet::timing_mark, out), TelnetNegotiator::Heard::negotiated);
  EXPECT_EQ(out, cmd(dont, telnet::timing_mark)) << "the client's side of it is refused";
}

TEST(TelnetNegotiator, NoSequenceOfRequestsGetsMoreRepliesThanItHasCommands) {
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 200; ++round) {
    TelnetNegotiator negotiator(test_options);
    std::string out;
    negotiator.ask(Side::ours, echo, true, out);
    negotiator.ask(Side::theirs, naws, true, out);
    std::size_t requests = 2;
    for (int i = 0; i < 50; ++i) {
      std::uint8_t option = static_cast<std::uint8_t>(next() % 4 == 0 ? next() % 256 : (next() % 2 ? echo : naws));
      if (next() % 5 == 0) {
        negotiator.ask(next() % 2 ? Side::ours : Side::theirs, option, next() % 2, out);
      } else {
        negotiator.receive(static_cast<std::uint8_t>(will + next() % 4), option, out);
      }
      ++requests;
    }
    EXPECT_LE(out.size(), requests * 3) << "round " << round;
  }
}

}  // namespace
