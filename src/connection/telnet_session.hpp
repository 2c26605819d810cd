#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "connection/line_endings.hpp"
#include "connection/line_protocol.hpp"
#include "connection/telnet_filter.hpp"
#include "connection/telnet_negotiator.hpp"

// The program's side of a telnet connection, as a strict server keeps it:
// it asks for what the form needs at the start (it echoes, no go-aheads
// either way, the window size, 8-bit data both ways, the terminal type),
// negotiates every option by RFC 1143, reads the window and the terminal
// type the client reports, and turns the commands of RFC 854 into the
// events of the keys they stand for. Everything else the client sends
// (negotiations, subnegotiations, other commands) is taken out here and
// never becomes an event. It owns no socket and keeps nothing of its
// caller's between calls.
class TelnetSession : public LineProtocol {
 public:
  TelnetSession();

  std::string opening() override;
  void receive(std::string_view bytes, Clock::time_point at, std::vector<InputEvent>& events,
               std::string& replies) override;
  // A data byte FF doubled, and outside binary mode a CR that no LF follows
  // sent as CR NUL, as the network virtual terminal has it.
  std::string frame(std::string_view bytes) const override;

  // Answers to the start's requests are still due: not every request has
  // its answer, or a window size or a terminal type the client agreed to
  // report has not come. A peer whose data comes before any answer speaks
  // no telnet (its terminal answers before its client would have): from
  // it nothing is due.
  bool negotiating() const override;
  std::optional<std::chrono::milliseconds> round_trip() const override { return round_trip_; }
  WindowSize reported_window() const override { return window_; }
  std::string timing_mark_answer() const override;
  // The name the client gave for its terminal; empty when it gave none.
  const std::string& terminal_type() const { return terminal_type_; }

 private:
  class Reading;
  TelnetNegotiator::Heard negotiation(std::uint8_t verb, std::uint8_t option, std::string& replies);
  void subnegotiation(std::string_view payload, bool whole, std::vector<InputEvent>& events);

  TelnetFilter filter_;
  TelnetNegotiator negotiator_;
  LineEndings line_endings_;
  WindowSize window_;
  bool type_asked_ = false;
  bool type_given_ = false;
  std::string terminal_type_;
  std::optional<Clock::time_point> opened_at_;
  std::optional<std::chrono::milliseconds> round_trip_;
  bool answered_ = false;    // the client answered something of the start
  bool data_first_ = false;  // data came before any answer
};
