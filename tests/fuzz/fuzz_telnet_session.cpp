// Arbitrary connection bytes through the telnet session (the filter and the
// negotiator), whole and split at a point the input chooses: the same data
// and the same replies either way; replies never longer than the input
// (each command gets one at most, and the terminal type is asked for once);
// and what the program sends, escaped, reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "connection/telnet_filter.hpp"
#include "connection/telnet_session.hpp"

namespace {

struct Ignored : TelnetFilter::Handler {
  void command(std::uint8_t, std::string&) override {}
  void negotiation(std::uint8_t, std::uint8_t) override {}
  void subnegotiation(std::string_view) override {}
};

// The request for the terminal type: IAC SB TTYPE SEND IAC SE.
constexpr std::size_t type_request = 6;
// Each command becomes at most this many data bytes (EL, as a key sequence).
constexpr std::size_t most_data_per_byte = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t split = data[0] % (input.size() + 1);
  TelnetSession whole, pieces;
  std::string start_a, start_b, a, b, replies_a, replies_b;
  whole.start(start_a);
  pieces.start(start_b);
  whole.feed(input, a, replies_a);
  pieces.feed(input.substr(0, split), b, replies_b);
  pieces.feed(input.substr(split), b, replies_b);
  if (a != b || replies_a != replies_b) std::abort();
  if (replies_a.size() > input.size() + type_request) std::abort();
  if (a.size() > input.size() * most_data_per_byte) std::abort();
  if (auto window = whole.window(); window && (window->columns > 0xFFFF || window->rows > 0xFFFF)) std::abort();
  if (whole.terminal_type().size() > 40) std::abort();
  // The program's own output through the filter of a peer: FF doubled comes back as FF.
  std::string escaped = TelnetFilter::escape_output(a);
  TelnetFilter peer;
  Ignored ignored;
  std::string back;
  peer.feed(escaped, back, ignored);
  if (back != a) std::abort();
  return 0;
}
