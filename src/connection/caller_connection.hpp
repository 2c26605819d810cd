#pragma once
#include <string>
#include <vector>

#include "connection/line_protocol.hpp"
#include "connection/transport.hpp"
#include "terminal/terminal_device.hpp"

// The caller's side as the program's terminal: the transport's bytes read
// once, through the line's protocol, into events, with the notices that
// arrive beside them (a break, the window changed, the terminal handed
// back); and the program's output framed for the line. What the protocol
// has to answer (a telnet negotiation) goes out between two writes of the
// screen, never inside one.
class CallerConnection : public TerminalDevice, private Transport::Receiver {
 public:
  CallerConnection(Transport& transport, LineProtocol& protocol);

  void write(std::string_view bytes) override;
  void read(std::chrono::milliseconds timeout, std::vector<InputEvent>& events) override;
  bool more_waiting() const override { return transport_.last_read_full(); }
  Clock::time_point now() const override { return Clock::now(); }
  bool hung_up() const override { return transport_.hung_up(); }
  bool is_console() const override { return transport_.is_console(); }
  // The peer's report (telnet), else the system's (a pseudo-terminal's).
  WindowSize window_size() override;
  bool negotiating() const override { return protocol_.negotiating(); }
  std::optional<std::chrono::milliseconds> round_trip() const override;
  bool silent() const override { return protocol_.silent(); }
  void answer_timing_mark() override;
  bool program_echoes() const override { return protocol_.program_echoes(); }
  bool terminal_type_pending(bool agreed) const override {
    return protocol_.terminal_type_pending(agreed);
  }
  bool go_aheads_suppressed() const override { return protocol_.go_aheads_suppressed(); }
  void go_ahead() override;
  void set_write_deadline(std::optional<Clock::time_point> deadline) override {
    transport_.set_write_deadline(deadline);
  }

 private:
  bool received(std::string_view bytes, Clock::time_point at, bool before_urgent_mark) override;
  bool output_aborted() override;
  std::size_t room() const override;
  void send_replies();

  Transport& transport_;
  LineProtocol& protocol_;
  std::vector<InputEvent> pending_;  // read while a write waited, or with the notices
  std::size_t held_bytes_ = 0;       // the bytes of the events in pending_
  std::string replies_;              // the protocol's answers, not sent yet
  bool ended_ = false;               // the end of the input has been told
};
