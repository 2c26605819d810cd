// Arbitrary connection bytes through the telnet filter, whole and split at
// a point the input chooses: the same data either way, never more data
// bytes than went in, and no IAC left alone in the data unless doubled.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "connection/telnet_filter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t split = data[0] % (input.size() + 1);
  TelnetFilter whole, pieces;
  std::string a, b;
  whole.feed(input, a);
  pieces.feed(input.substr(0, split), b);
  pieces.feed(input.substr(split), b);
  if (a != b || a.size() > input.size()) std::abort();
  std::string escaped = TelnetFilter::escape_output(a);
  TelnetFilter round_trip;
  std::string back;
  round_trip.feed(escaped, back);
  if (back != a) std::abort();
  return 0;
}
