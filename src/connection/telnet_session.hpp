#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "connection/telnet_filter.hpp"
#include "connection/telnet_negotiator.hpp"

// The program's side of a telnet connection, as a strict server keeps it:
// it asks for what the form needs at the start (it echoes, no go-aheads
// either way, the window size, 8-bit data both ways, the terminal type),
// negotiates every option by RFC 1143, reads the window and the terminal
// type the client reports, and makes the commands of RFC 854 the keys they
// stand for. It owns no socket: replies are appended to a string, each
// command the client sends giving at most one.
class TelnetSession : private TelnetFilter::Handler {
 public:
  struct Window {
    int columns = 0;
    int rows = 0;
  };

  // The requests of the start.
  void start(std::string& replies);
  // Appends the data bytes of `bytes` to `data` and what is to be sent back
  // to `replies`.
  void feed(std::string_view bytes, std::string& data, std::string& replies);

  // Every request of the start has its answer, and a window size and a
  // terminal type the client agreed to report have come.
  bool answered() const;
  // The window the client reported last, if it did.
  std::optional<Window> window() const { return window_; }
  // True once after each window-size report.
  bool take_window_report();
  // The name the client gave for its terminal; empty when it gave none.
  const std::string& terminal_type() const { return terminal_type_; }

  // The program's output as it goes on the connection: a data byte FF
  // doubled, and outside binary mode a CR that no LF follows sent as CR
  // NUL, as the network virtual terminal has it.
  std::string escape_output(std::string_view bytes) const;

 private:
  void command(std::uint8_t command, std::string& data) override;
  void negotiation(std::uint8_t verb, std::uint8_t option) override;
  void subnegotiation(std::string_view payload) override;

  TelnetFilter filter_;
  TelnetNegotiator negotiator_;
  std::string* replies_ = nullptr;  // where the replies of the bytes being fed go
  std::optional<Window> window_;
  bool window_report_ = false;
  bool type_asked_ = false;
  bool type_given_ = false;
  std::string terminal_type_;
};
