#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The byte level of telnet below the key decoder: data bytes pass (IAC IAC
// becomes one data byte FF), and each command the client sends (a
// negotiation, a subnegotiation such as a window-size report, or a
// one-byte command such as IP or AYT) goes to the handler at its place in
// the stream. It is a resumable state machine: a command may be split
// across reads at any byte.
class TelnetFilter {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    // A one-byte command (NOP, DM, BRK, IP, AO, AYT, EC, EL, GA); it may
    // append data bytes at its place in the stream.
    virtual void command(std::uint8_t command, std::string& data) = 0;
    // WILL, WONT, DO or DONT and its option.
    virtual void negotiation(std::uint8_t verb, std::uint8_t option) = 0;
    // A whole subnegotiation, IAC SB ... IAC SE, with its doubled FF made one.
    virtual void subnegotiation(std::string_view payload) = 0;
  };

  // Appends the data bytes of `bytes` to `data`.
  void feed(std::string_view bytes, std::string& data, Handler& handler);

  // A data byte FF goes out as IAC IAC.
  static std::string escape_output(std::string_view bytes);

 private:
  enum class State { data, command, option, subnegotiation, subnegotiation_iac };
  void command_byte(std::uint8_t byte, std::string& data, Handler& handler);

  State state_ = State::data;
  std::uint8_t verb_ = 0;
  std::string sub_;  // the bytes of an open subnegotiation, FF undoubled
  std::size_t sub_length_ = 0;
};
