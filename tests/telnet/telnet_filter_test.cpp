/*
 * Feeds raw telnet byte streams to a TelnetFilter and checks what its Handler callbacks receive. A
 * Recorder gathers the callbacks into two strings, one for data and one for decoded commands, and
 * the tests compare both with expected text. The filter keeps its parsing state between feed
 * calls, so a command may arrive split at any byte. The last test covers the other direction, the
 * escaping of output.
 */
#include "telnet/telnet_filter.hpp"

#include <gtest/gtest.h>

namespace {

// Takes ints because 0xFF in braces would be a narrowing error where char is signed. Bytes are
// appended one by one, so a 0 stays in the string instead of ending it.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// Writes down each command as it comes, at its place among the data bytes.
struct Recorder : TelnetFilter::Handler {
  std::string typed;
  std::string log;
  void data(std::string_view bytes) override { typed += bytes; }
  void command(std::uint8_t command) override {
    log += "cmd " + std::to_string(command) + ";";
    // Marks where the command fell: 'a', FF F4, 'b' gives "a|b". Negotiations and subnegotiations
    // leave no such mark.
    typed += '|';
  }
  void negotiation(std::uint8_t verb, std::uint8_t option) override {
    log += std::to_string(verb) + " " + std::to_string(option) + ";";
  }
  void subnegotiation(std::string_view payload, bool whole) override {
    log += whole ? "sb" : "sb cut";
    // Eight bytes at most, option byte included, keep the log of a long payload short. The cast
    // makes FF print as 255, not -1.
    for (char c : payload.substr(0, 8)) log += " " + std::to_string(static_cast<std::uint8_t>(c));
    log += ";";
  }
};

struct Case {
  const char* name;
  std::string input;
  // Expected `typed`, with a '|' for each one-byte command.
  std::string data;
  std::string log;
};

TEST(TelnetFilter, TakesEveryCommandOutWholeOrOneByteAtATime) {
  const std::string iac = bytes({0xFF});
  const Case cases[] = {
      {"plain data", "abc\r\n", "abc\r\n", ""},
      {"IAC IAC is the data byte FF", "a" + iac + iac + "b", "a\xFF" "b", ""},
      {"option negotiation", bytes({0xFF, 0xFD, 0x01, 'x', 0xFF, 0xFB, 0x1F, 0xFF, 0xFC, 0x18, 0xFF, 0xFE, 0x22}), "x",
       "253 1;251 31;252 24;254 34;"},
      {"a window-size report", "a" + bytes({0xFF, 0xFA, 0x1F, 0, 80, 0, 24, 0xFF, 0xF0}) + "b", "ab", "sb 31 0 80 0 24;"},
      {"a doubled FF inside a subnegotiation", bytes({0xFF, 0xFA, 0x1F, 0x01, 0xFF, 0xFF, 0, 50, 0xFF, 0xF0}), "",
       "sb 31 1 255 0 50;"},
      {"one-byte commands at their place", bytes({'a', 0xFF, 0xF4, 'b', 0xFF, 0xF6}), "a|b|", "cmd 244;cmd 246;"},
      {"CR NUL and CR LF pass for the line endings", std::string("x\r\0y\r\n", 6), std::string("x\r\0y\r\n", 6), ""},
      {"an undoubled FF drops the subnegotiation whole and starts a command",
       bytes({0xFF, 0xFA, 0x1F, 0, 80, 0xFF, 0xFD, 0x01}) + "z", "z", "253 1;"},
      // RFC 855: everything up to IAC SE is the subnegotiation, however long.
      // The longest kept whole is 64 bytes, the option byte among them.
      {"a subnegotiation of 64 bytes is whole", bytes({0xFF, 0xFA, 0x27}) + std::string(63, 'A') + bytes({0xFF, 0xF0}),
       "", "sb 39 65 65 65 65 65 65 65;"},
      {"one of 65 is cut", bytes({0xFF, 0xFA, 0x27}) + std::string(64, 'A') + bytes({0xFF, 0xF0}), "",
       "sb cut 39 65 65 65 65 65 65 65;"},
      {"a long subnegotiation is consumed whole, cut, never data",
       "abc" + bytes({0xFF, 0xFA, 0x27}) + std::string(1100, 'A') + bytes({0xFF, 0xF0}) + "q", "abcq",
       "sb cut 39 65 65 65 65 65 65 65;"},
  };
  for (const auto& c : cases) {
    // Both passes must give the same result, each with a new filter and recorder so that no state
    // carries over.
    for (bool one_at_a_time : {false, true}) {
      TelnetFilter filter;
      Recorder recorder;
      if (one_at_a_time) {
        for (char b : c.input) filter.feed(std::string_view(&b, 1), recorder);
      } else {
        filter.feed(c.input, recorder);
      }
      EXPECT_EQ(recorder.typed, c.data) << c.name << (one_at_a_time ? ", byte by byte" : "");
      EXPECT_EQ(recorder.log, c.log) << c.name << (one_at_a_time ? ", byte by byte" : "");
    }
  }
}

// A client reports its window at every change: one drag of a window corner
// sends hundreds of reports, and each is one whole subnegotiation.
TEST(TelnetFilter, EveryOneOfManySubnegotiationsIsTakenOutWhole) {
  // One filter serves all 300 reports, so anything left over from one would spoil the next.
  TelnetFilter filter;
  Recorder recorder;
  std::string expected_log;
  for (int i = 0; i < 300; ++i) {
    // Runs from 80 to 129 and starts over at i = 50. It stays below 255, so the byte never needs
    // doubling.
    int columns = 80 + i % 50;
    filter.feed(bytes({0xFF, 0xFA, 0x1F, 0, columns, 0, 30, 0xFF, 0xF0}) + "k", recorder);
    expected_log += "sb 31 0 " + std::to_string(columns) + " 0 30;";
  }
  EXPECT_EQ(recorder.typed, std::string(300, 'k')) << "no byte of a report is data";
  EXPECT_EQ(recorder.log, expected_log);
}

TEST(TelnetFilter, OutputDoublesFf) {
  // The literals are split because "\xFFb" would read b as another hex digit.
  EXPECT_EQ(TelnetFilter::escape_output("a\xFF" "b\xFF\xFF"), "a\xFF\xFF" "b\xFF\xFF\xFF\xFF");
  EXPECT_EQ(TelnetFilter::escape_output("plain"), "plain");
}

}  // namespace
