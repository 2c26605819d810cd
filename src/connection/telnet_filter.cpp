#include "connection/telnet_filter.hpp"

#include "connection/telnet_codes.hpp"

namespace {

// No subnegotiation the program reads is longer; a longer one is still
// consumed, but not kept, and one that never ends is given up after the
// larger bound so that the connection is not deaf from there on.
constexpr std::size_t kept_subnegotiation = 64;
constexpr std::size_t longest_subnegotiation = 1024;

}  // namespace

void TelnetFilter::feed(std::string_view bytes, std::string& data, Handler& handler) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::data:
        if (byte == telnet::iac) {
          state_ = State::command;
        } else {
          data += c;
        }
        break;
      case State::command:
        command_byte(byte, data, handler);
        break;
      case State::option:
        state_ = State::data;
        handler.negotiation(verb_, byte);
        break;
      case State::subnegotiation:
        if (byte == telnet::iac) {
          state_ = State::subnegotiation_iac;
        } else if (++sub_length_ > longest_subnegotiation) {
          state_ = State::data;  // given up: what follows is data again
        } else if (sub_.size() < kept_subnegotiation) {
          sub_ += c;
        }
        break;
      case State::subnegotiation_iac:
        if (byte == telnet::se) {
          state_ = State::data;
          if (sub_length_ <= kept_subnegotiation) handler.subnegotiation(sub_);
        } else if (byte == telnet::iac) {
          if (sub_.size() < kept_subnegotiation) sub_ += c;  // a doubled FF inside it
          ++sub_length_;
          state_ = State::subnegotiation;
        } else {
          // An FF that was not doubled: the subnegotiation is malformed and
          // dropped whole, and the IAC starts a command of its own.
          command_byte(byte, data, handler);
        }
        break;
    }
  }
}

void TelnetFilter::command_byte(std::uint8_t byte, std::string& data, Handler& handler) {
  if (byte == telnet::iac) {
    data += static_cast<char>(byte);  // IAC IAC: the data byte FF
    state_ = State::data;
  } else if (byte >= telnet::will && byte <= telnet::dont) {
    verb_ = byte;
    state_ = State::option;
  } else if (byte == telnet::sb) {
    sub_.clear();
    sub_length_ = 0;
    state_ = State::subnegotiation;
  } else {
    state_ = State::data;
    handler.command(byte, data);  // NOP, DM, BRK, IP, AO, AYT, EC, EL, GA, a stray SE
  }
}

std::string TelnetFilter::escape_output(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == telnet::iac) out += c;
  }
  return out;
}
