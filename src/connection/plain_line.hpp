#pragma once
#include "connection/line_endings.hpp"
#include "connection/line_protocol.hpp"

// A line of plain bytes: a terminal, a pipe, a socket that speaks no
// telnet. Only its line endings are made one Enter.
class PlainLine : public LineProtocol {
 public:
  // `lf_is_enter`: on a pipe or a socket a lone LF ends a line; on a
  // terminal Enter is CR and LF is Ctrl+J.
  explicit PlainLine(bool lf_is_enter) : line_endings_(lf_is_enter) {}

  void receive(std::string_view bytes, Clock::time_point at, std::vector<InputEvent>& events,
               std::string& replies, bool before_urgent_mark) override;

 private:
  LineEndings line_endings_;
};
