// Arbitrary connection bytes through the telnet session, whole and split at
// a point the input chooses: the same events and the same replies either
// way; replies never longer than the input (each command gets one at most)
// but for the first request of the terminal type and of a character set. And a poisoned stream: every
// subnegotiation holds only a byte that no data byte is, shorter or longer
// than any the program keeps (1 to 76 bytes), made from the input's first
// 256 bytes and cut where the input says; that byte never reaches the data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "telnet/telnet_filter.hpp"
#include "telnet/telnet_session.hpp"

namespace {

// The request for the terminal type: IAC SB TTYPE SEND IAC SE; each
// name the client gives asks for the next at most.
constexpr std::size_t type_request = 6;
// The program's one request of a character set, to a client that offers
// CHARSET: IAC SB CHARSET REQUEST ";UTF-8;IBM437;CP437;437" IAC SE.
constexpr std::size_t charset_request = 30;

std::string typed(const std::vector<InputEvent>& events) {
  std::string data;
  for (const auto& event : events) {
    if (event.kind == InputEvent::Kind::data) data += event.bytes;
  }
  return data;
}

bool same(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  // Data may come in more pieces when the input is split: compared as a whole.
  if (typed(a) != typed(b)) return false;
  std::vector<InputEvent::Kind> kinds_a, kinds_b;
  for (const auto& event : a) {
    if (event.kind != InputEvent::Kind::data) kinds_a.push_back(event.kind);
  }
  for (const auto& event : b) {
    if (event.kind != InputEvent::Kind::data) kinds_b.push_back(event.kind);
  }
  return kinds_a == kinds_b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  auto now = LineProtocol::Clock::now();
  std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::size_t split = data[0] % (input.size() + 1);
  TelnetSession whole, pieces;
  whole.opening();
  pieces.opening();
  std::vector<InputEvent> a, b;
  std::string replies_a, replies_b;
  whole.receive(input, now, a, replies_a, false);
  pieces.receive(input.substr(0, split), now, b, replies_b, false);
  pieces.receive(input.substr(split), now, b, replies_b, false);
  if (!same(a, b) || replies_a != replies_b) std::abort();
  if (replies_a.size() > input.size() + type_request + charset_request) std::abort();
  if (typed(a).size() > input.size()) std::abort();
  if (whole.terminal_types().size() > 8) std::abort();  // asked until a name repeats, 8 at most
  for (const auto& name : whole.terminal_types()) {
    if (name.size() > 40) std::abort();
  }

  // The poisoned stream: a poison byte P (never FF, never a line end),
  // data bytes that are not P, and subnegotiations of P of any length.
  auto poison = static_cast<char>(1 + data[1] % 0xFD);
  if (poison == '\r' || poison == '\n') poison = 'Q';
  std::string stream;
  for (char c : input.substr(0, 256)) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0xF0) {
      stream += "\xFF\xFA\x27" + std::string(static_cast<std::size_t>(byte - 0xF0) * 5 + 1, poison) + "\xFF\xF0";
    } else if (c != poison) {
      stream += c;
    }
  }
  TelnetSession poisoned;
  poisoned.opening();
  std::vector<InputEvent> events;
  std::string replies;
  std::size_t cut = split % (stream.size() + 1);
  poisoned.receive(std::string_view(stream).substr(0, cut), now, events, replies, false);
  poisoned.receive(std::string_view(stream).substr(cut), now, events, replies, false);
  if (typed(events).find(poison) != std::string::npos) std::abort();
  return 0;
}
