#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The byte level of telnet (RFC 854, 855): data bytes pass (IAC IAC
// becomes one data byte FF), and each command the client sends (a
// negotiation, a subnegotiation such as a window-size report, or a
// one-byte command such as IP or AYT) goes to the handler at its place in
// the stream. It is a resumable state machine: a command may be split
// across reads at any byte. It keeps nothing of the handler between calls.
class TelnetFilter {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    // Data bytes, as many as came together.
    virtual void data(std::string_view bytes) = 0;
    // A one-byte command (NOP, DM, BRK, IP, AO, AYT, EC, EL, GA, a stray SE).
    virtual void command(std::uint8_t command) = 0;
    // WILL, WONT, DO or DONT and its option.
    virtual void negotiation(std::uint8_t verb, std::uint8_t option) = 0;
    // A whole subnegotiation, IAC SB ... IAC SE, with its doubled FF made
    // one; `whole` is false for one longer than any the program reads,
    // whose payload was cut (it is consumed all the same).
    virtual void subnegotiation(std::string_view payload, bool whole) = 0;
  };

  TelnetFilter();
  void feed(std::string_view bytes, Handler& handler);

  // A data byte FF goes out as IAC IAC.
  static std::string escape_output(std::string_view bytes);

 private:
  enum class State { data, command, option, subnegotiation, subnegotiation_iac };
  void command_byte(std::uint8_t byte, Handler& handler);
  // Keeps what fits of an open subnegotiation; the rest is only counted.
  void keep(std::string_view bytes);

  State state_ = State::data;
  std::uint8_t verb_ = 0;
  std::string sub_;  // the first bytes of an open subnegotiation, FF undoubled
  bool sub_cut_ = false;
};
