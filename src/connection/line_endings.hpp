#pragma once
#include <chrono>
#include <string>
#include <string_view>

// The connection's line endings made one Enter (CR) before the key decoder
// sees them. A telnet client ends a line with CR LF or CR NUL, a pipe may
// end it with a lone LF: there a CR and the LF or NUL after it are one
// Enter however they arrive. On a terminal they are one Enter only when
// they arrive together, in one read or within the pause that tells a lone
// Esc from a sequence: a Ctrl+J typed later stays the LF it is.
class LineEndings {
 public:
  using Clock = std::chrono::steady_clock;

  // `lf_is_enter`: on a pipe or a socket a lone LF ends a line; on a
  // terminal Enter is CR and LF is Ctrl+J.
  explicit LineEndings(bool lf_is_enter) : lf_is_enter_(lf_is_enter) {}

  // Appends `bytes`, read at `now`, with their line endings made CR.
  void feed(std::string_view bytes, Clock::time_point now, std::string& out);

 private:
  bool lf_is_enter_;
  bool after_cr_ = false;
  Clock::time_point cr_at_{};
};
