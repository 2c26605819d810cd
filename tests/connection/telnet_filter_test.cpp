/*
 * Checks how TelnetFilter separates a client's data from its telnet commands, and how it escapes
 * output. Each row of the case table goes through a new filter twice, whole and then byte by byte,
 * and both passes must give the same data and the same number of window reports. The remaining
 * tests read the size out of a report and double FF on the way out.
 */
#include "connection/telnet_filter.hpp"

#include <gtest/gtest.h>

namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  // Appending char by char keeps zero bytes, where a C string would end.
  for (int b : list) out += static_cast<char>(b);
  return out;
}

struct Case {
  const char* name;
  std::string input;
  std::string data;
  int window_reports;
};

TEST(TelnetFilter, TakesEveryCommandOutWholeOrOneByteAtATime) {
  const std::string iac = bytes({0xFF});
  const Case cases[] = {
      {"plain data", "abc\r\n", "abc\r\n", 0},
      {"IAC IAC is the data byte FF", "a" + iac + iac + "b", "a\xFF" "b", 0},
      {"option negotiation", bytes({0xFF, 0xFD, 0x01, 'x', 0xFF, 0xFB, 0x1F, 0xFF, 0xFC, 0x18, 0xFF, 0xFE, 0x22}), "x", 0},
      {"a window-size report", "a" + bytes({0xFF, 0xFA, 0x1F, 0, 80, 0, 24, 0xFF, 0xF0}) + "b", "ab", 1},
      {"a window size with a doubled FF", bytes({0xFF, 0xFA, 0x1F, 0x01, 0xFF, 0xFF, 0, 50, 0xFF, 0xF0}), "", 1},
      {"a terminal-type report", bytes({0xFF, 0xFA, 0x18, 0}) + "xterm" + bytes({0xFF, 0xF0}) + "k", "k", 0},
      {"one-byte commands", bytes({0xFF, 0xF1, 'a', 0xFF, 0xF6, 0xFF, 0xF9, 'b', 0xFF, 0xF4}), "ab", 0},
      {"CR NUL and CR LF stay for the key decoder", std::string("x\r\0y\r\n", 6), std::string("x\r\0y\r\n", 6), 0},
      {"an unclosed subnegotiation ends at the next command", bytes({0xFF, 0xFA, 0x18, 'a', 0xFF, 0xFD, 0x01}) + "z", "z", 0},
      {"a long subnegotiation is consumed", bytes({0xFF, 0xFA, 0x27}) + std::string(500, 'e') + bytes({0xFF, 0xF0}) + "q", "q", 0},
  };
  for (const auto& c : cases) {
    for (bool one_at_a_time : {false, true}) {
      TelnetFilter filter;
      std::string data;
      int reports = 0;
      if (one_at_a_time) {
        for (char b : c.input) {
          // The output gathers over the calls, so the filter itself has to remember where inside a
          // command the last byte left it.
          filter.feed(std::string_view(&b, 1), data);
          reports += filter.take_window_report();
        }
      } else {
        filter.feed(c.input, data);
        reports += filter.take_window_report();
      }
      EXPECT_EQ(data, c.data) << c.name << (one_at_a_time ? ", byte by byte" : "");
      EXPECT_EQ(reports, c.window_reports) << c.name;
    }
  }
}

TEST(TelnetFilter, AWindowReportGivesItsSize) {
  TelnetFilter filter;
  std::string data;
  // FF FF inside the report stands for one FF, so the columns are 01 FF, 1 * 256 + 255 = 511, and
  // the rows 00 32h = 50.
  filter.feed(bytes({0xFF, 0xFA, 0x1F, 0x01, 0xFF, 0xFF, 0, 50, 0xFF, 0xF0}), data);
  EXPECT_TRUE(filter.take_window_report());
  EXPECT_FALSE(filter.take_window_report());
  EXPECT_EQ(filter.window_columns(), 0x1FF);
  EXPECT_EQ(filter.window_rows(), 50);
}

TEST(TelnetFilter, OutputDoublesFf) {
  // The literals are split because a hex escape would take the following b as another digit.
  EXPECT_EQ(TelnetFilter::escape_output("a\xFF" "b\xFF\xFF"), "a\xFF\xFF" "b\xFF\xFF\xFF\xFF");
  EXPECT_EQ(TelnetFilter::escape_output("plain"), "plain");
}

}  // namespace
