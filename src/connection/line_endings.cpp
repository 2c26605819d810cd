#include "connection/line_endings.hpp"

#include "terminal/escape_wait.hpp"

namespace {

// A CR and what follows it are one Enter as long as a lone ESC waits for
// the rest of a sequence.
constexpr auto pair_window = escape_wait::lone_escape;

}  // namespace

void LineEndings::feed(std::string_view bytes, Clock::time_point now, std::string& out) {
  bool first = true;
  for (char c : bytes) {
    bool together = after_cr_ && (lf_is_enter_ || !first || now - cr_at_ <= pair_window);
    after_cr_ = false;
    first = false;
    if ((c == '\n' || c == '\0') && together) continue;  // the second half of CR LF or CR NUL
    if (c == '\r') {
      after_cr_ = true;
      cr_at_ = now;
    }
    out += c == '\n' && lf_is_enter_ ? '\r' : c;
  }
}
