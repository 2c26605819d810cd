#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/line_endings.hpp"
#include "connection/line_protocol.hpp"
#include "telnet/telnet_charset.hpp"
#include "telnet/telnet_filter.hpp"
#include "telnet/telnet_negotiator.hpp"

// The program's side of a telnet connection, as a strict server keeps it:
// it asks for what the form needs at the start (it echoes, no go-aheads
// either way, the window size, 8-bit data both ways, the terminal type),
// negotiates every option by RFC 1143 and the character set by RFC 2066
// with a client that offers it, reads the window and every name of the
// client's list of terminal types (RFC 1091), and turns the commands of
// RFC 854 into the events of the keys they stand for, of a question (AYT)
// and of an abort (AO), data ahead of a Synch's mark discarded. Everything else the client sends
// (negotiations, subnegotiations, other commands) is taken out here and
// never becomes an event. It owns no socket and keeps nothing of its
// caller's between calls.
class TelnetSession : public LineProtocol {
 public:
  TelnetSession();

  std::string opening() override;
  void receive(std::string_view bytes, Clock::time_point at, std::vector<InputEvent>& events,
               std::string& replies, bool before_urgent_mark) override;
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
  bool silent() const override { return !answered_ && !data_first_; }
  WindowSize reported_window() const override { return window_; }
  std::string timing_mark_answer() const override;
  // The program echoes what is typed while the client lets it (ECHO, RFC 857).
  bool program_echoes() const override;
  bool terminal_type_pending(bool agreed) const override;
  // After a prompt, unless the client agreed to do without (SGA, RFC 858).
  std::string go_ahead() const override;
  bool go_aheads_suppressed() const override;
  std::string take_urgent() override;
  bool take_abort() override;
  // The names the client gave for its terminal, in its order; empty when it gave none.
  const std::vector<std::string>& terminal_types() const { return names_; }

 private:
  class Reading;
  TelnetNegotiator::Heard negotiation(std::uint8_t verb, std::uint8_t option, std::string& replies);
  void subnegotiation(std::string_view payload, bool whole, std::vector<InputEvent>& events,
                      std::string& replies);

  TelnetFilter filter_;
  TelnetNegotiator negotiator_;
  LineEndings line_endings_;
  WindowSize window_;
  bool window_reported_ = false;  // a report came (of 0 x 0, it may be: a side unknown)
  bool type_asked_ = false;
  bool type_due_ = false;    // a request for the next name is out, its answer not come
  bool type_given_ = false;  // the client's list of names has ended
  std::vector<std::string> names_;
  TelnetCharset charset_;
  std::string urgent_;  // to be sent as urgent data
  bool abort_ = false;  // AO: what is not sent yet is to be dropped
  std::optional<Clock::time_point> opened_at_;
  std::optional<std::chrono::milliseconds> round_trip_;
  bool answered_ = false;    // the client answered something of the start
  bool data_first_ = false;  // data came before any answer
};
