#include "connection/telnet_filter.hpp"

namespace {

constexpr std::uint8_t se = 0xF0;    // end of subnegotiation
constexpr std::uint8_t sb = 0xFA;    // start of subnegotiation
constexpr std::uint8_t will = 0xFB;  // WILL, WONT, DO, DONT take an option byte
constexpr std::uint8_t dont = 0xFE;
constexpr std::uint8_t naws = 0x1F;  // negotiate about window size
// A subnegotiation longer than any report we read is still consumed, not kept.
constexpr std::size_t max_subnegotiation = 64;

}  // namespace

void TelnetFilter::feed(std::string_view bytes, std::string& data) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::data:
        if (byte == iac) {
          state_ = State::command;
        } else {
          data += c;
        }
        break;
      case State::command:
        command_byte(byte, data);
        break;
      case State::option:
        state_ = State::data;
        break;
      case State::subnegotiation:
        if (byte == iac) {
          state_ = State::subnegotiation_iac;
        } else if (sub_.size() < max_subnegotiation) {
          sub_ += c;
        }
        break;
      case State::subnegotiation_iac:
        if (byte == se) {
          end_subnegotiation();
          state_ = State::data;
        } else if (byte == iac) {
          if (sub_.size() < max_subnegotiation) sub_ += c;  // a doubled FF inside it
          state_ = State::subnegotiation;
        } else {
          // A client that never closed its subnegotiation: the IAC starts a
          // command of its own, so that the connection is not deaf from here on.
          command_byte(byte, data);
        }
        break;
    }
  }
}

void TelnetFilter::command_byte(std::uint8_t byte, std::string& data) {
  if (byte == iac) {
    data += static_cast<char>(byte);  // IAC IAC: the data byte FF
    state_ = State::data;
  } else if (byte >= will && byte <= dont) {
    state_ = State::option;
  } else if (byte == sb) {
    sub_.clear();
    state_ = State::subnegotiation;
  } else {
    state_ = State::data;  // NOP, GA, AYT, BRK, IP, a stray SE: one byte each
  }
}

void TelnetFilter::end_subnegotiation() {
  if (sub_.size() != 5 || static_cast<std::uint8_t>(sub_[0]) != naws) return;
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(sub_[i]); };
  columns_ = at(1) << 8 | at(2);
  rows_ = at(3) << 8 | at(4);
  window_report_ = true;
}

bool TelnetFilter::take_window_report() {
  bool report = window_report_;
  window_report_ = false;
  return report;
}

std::string TelnetFilter::escape_output(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == iac) out += c;
  }
  return out;
}

std::string_view TelnetFilter::greeting() {
  static const std::string bytes = "\xFF\xFB\x01\xFF\xFB\x03";  // IAC WILL ECHO, IAC WILL SGA
  return bytes;
}
