#include "telnet/telnet_filter.hpp"

#include <algorithm>

#include "telnet/telnet_codes.hpp"

namespace {

// No subnegotiation the program reads is longer. A longer one is consumed
// up to its IAC SE all the same (RFC 855: everything up to it is the
// subnegotiation, however long): its bytes are never data.
constexpr std::size_t kept_subnegotiation = 64;

}  // namespace

TelnetFilter::TelnetFilter() { sub_.reserve(kept_subnegotiation); }

void TelnetFilter::feed(std::string_view bytes, Handler& handler) {
  std::size_t data_from = 0;
  auto pass_data = [&](std::size_t end) {
    if (end > data_from) handler.data(bytes.substr(data_from, end - data_from));
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (state_ == State::data) {
      if (byte == telnet::iac) {
        pass_data(i);
        state_ = State::command;
      }
      continue;
    }
    switch (state_) {
      case State::data:
        break;
      case State::command:
        command_byte(byte, handler);
        break;
      case State::option:
        state_ = State::data;
        handler.negotiation(verb_, byte);
        break;
      case State::subnegotiation: {
        // Up to the next IAC in one piece: a long one costs its length only.
        std::size_t end = std::min(bytes.find(static_cast<char>(telnet::iac), i), bytes.size());
        keep(bytes.substr(i, end - i));
        if (end < bytes.size()) state_ = State::subnegotiation_iac;
        i = std::min(end, bytes.size() - 1);
        break;
      }
      case State::subnegotiation_iac:
        if (byte == telnet::se) {
          state_ = State::data;
          handler.subnegotiation(sub_, !sub_cut_);
        } else if (byte == telnet::iac) {
          keep("\xFF");  // a doubled FF inside it
          state_ = State::subnegotiation;
        } else {
          // An FF that was not doubled: the subnegotiation is malformed and
          // dropped whole, and the IAC starts a command of its own.
          command_byte(byte, handler);
        }
        break;
    }
    if (state_ == State::data) data_from = i + 1;
  }
  if (state_ == State::data) pass_data(bytes.size());
}

void TelnetFilter::keep(std::string_view bytes) {
  std::size_t room = kept_subnegotiation - std::min(sub_.size(), kept_subnegotiation);
  sub_.append(bytes.substr(0, room));
  if (bytes.size() > room) sub_cut_ = true;
}

void TelnetFilter::command_byte(std::uint8_t byte, Handler& handler) {
  if (byte == telnet::iac) {
    state_ = State::data;
    handler.data("\xFF");  // IAC IAC: the data byte FF
  } else if (byte >= telnet::will && byte <= telnet::dont) {
    verb_ = byte;
    state_ = State::option;
  } else if (byte == telnet::sb) {
    sub_.clear();
    sub_cut_ = false;
    state_ = State::subnegotiation;
  } else {
    state_ = State::data;
    handler.command(byte);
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
