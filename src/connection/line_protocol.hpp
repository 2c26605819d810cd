#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input_event.hpp"
#include "terminal/window_size.hpp"

// What the caller's line speaks above the bytes: plain bytes (a terminal,
// a pipe, a raw socket), or telnet. It turns what arrives into events, once,
// and the program's output into what goes on the line; the descriptors are
// the transport's. The room that knows which the caller speaks chooses it.
class LineProtocol {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~LineProtocol() = default;

  // What goes out before anything else (the requests of the start).
  virtual std::string opening() { return {}; }
  // The bytes read at `at`, as events appended to `events`; what is to be
  // sent back at once is appended to `replies`. `before_urgent_mark`: they
  // came ahead of the mark of urgent data (a telnet client's Synch).
  virtual void receive(std::string_view bytes, Clock::time_point at,
                       std::vector<InputEvent>& events, std::string& replies,
                       bool before_urgent_mark) = 0;
  // The program's output as it goes on the line.
  virtual std::string frame(std::string_view bytes) const { return std::string(bytes); }

  // Answers to the opening are still due.
  virtual bool negotiating() const { return false; }
  // The peer agreed (or may yet agree, `agreed` false) to tell its
  // terminal type and has not finished telling it.
  virtual bool terminal_type_pending(bool /*agreed*/) const { return false; }
  // How long the first answer to the opening took to come.
  virtual std::optional<std::chrono::milliseconds> round_trip() const { return std::nullopt; }
  // The peer has neither answered the opening nor sent data.
  virtual bool silent() const { return false; }
  // The window the peer reported last; 0 x 0 when it reported none.
  virtual WindowSize reported_window() const { return {}; }
  // What answers a timing mark, once everything before it is done.
  virtual std::string timing_mark_answer() const { return {}; }
  // The program echoes what the caller types; else the caller's side does.
  virtual bool program_echoes() const { return true; }
  // What follows a prompt that waits for the caller (telnet's Go Ahead).
  virtual std::string go_ahead() const { return {}; }
  // The peer does without go-aheads (telnet's SUPPRESS-GO-AHEAD agreed or
  // still offered), as a line without telnet does.
  virtual bool go_aheads_suppressed() const { return true; }
  // What is to be sent as urgent data, the last byte the urgent one.
  virtual std::string take_urgent() { return {}; }
  // The caller asked for the output not sent yet to be dropped: true once.
  virtual bool take_abort() { return false; }
};
