#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The telnet layer of a caller's connection, below the key decoder: the
// commands a client sends (option negotiation, subnegotiations such as
// window-size and terminal-type reports, and the rest) are taken out of the
// byte stream, and IAC IAC becomes one data byte FF. It is a resumable state
// machine: a command may be split across reads at any byte.
class TelnetFilter {
 public:
  static constexpr std::uint8_t iac = 0xFF;

  // Appends the data bytes of `bytes` to `data`.
  void feed(std::string_view bytes, std::string& data);

  // True once after each window-size report (NAWS) that ended; the size it
  // gave is in window_columns() and window_rows().
  bool take_window_report();
  int window_columns() const { return columns_; }
  int window_rows() const { return rows_; }

  // A data byte FF goes out as IAC IAC.
  static std::string escape_output(std::string_view bytes);
  // What the program says at the start: it echoes, and the client is to
  // send each key at once (WILL ECHO, WILL SGA).
  static std::string_view greeting();

 private:
  enum class State { data, command, option, subnegotiation, subnegotiation_iac };
  void command_byte(std::uint8_t byte, std::string& data);
  void end_subnegotiation();

  State state_ = State::data;
  std::string sub_;  // the bytes of an open subnegotiation, FF undoubled
  bool window_report_ = false;
  int columns_ = 0;
  int rows_ = 0;
};
