#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/key.hpp"
#include "terminal/charset.hpp"

// What the decoder makes of the input bytes: a key, the break key, or the
// terminal's answer to a question about its cursor (CSI row ; column R).
struct KeyEvent {
  enum class Kind { key, break_key, position_report } kind;
  Key key;
  int row = 0;  // of a position report
  int column = 0;
  bool operator==(const KeyEvent&) const = default;
};

// Turns terminal input bytes into key presses. It is a resumable state
// machine: bytes go in as they arrive, in pieces of any size; a sequence or a
// UTF-8 character split across reads still decodes. Time is passed in by the
// caller: when `waiting()` says a sequence is open and no byte followed in
// time, `expire()` settles it (a lone ESC becomes Esc).
class KeyDecoder {
 public:
  // Enter is CR; LF is Ctrl+J, the code of Ctrl+Enter. A connection's own
  // line endings (CR LF, CR NUL, a lone LF) are made one CR before the
  // bytes reach the decoder.
  explicit KeyDecoder(Charset charset = Charset::utf8) : cp437_input_(charset == Charset::cp437) {}

  void feed(std::string_view bytes, std::vector<KeyEvent>& out);
  // The CP437 8-bit input of a BBS terminal, or UTF-8.
  void set_charset(Charset charset) { cp437_input_ = charset == Charset::cp437; }
  // CSI row ; column R is a cursor report (to be handed to the question it
  // fits), never the key (Shift+F3 and the like) it also could be, and
  // every other CSI ... R is a report of no use: consumed and ignored.
  // While an answer is due, what may still become one is held however
  // long its bytes take.
  void set_reports_awaited(bool awaited) { reports_awaited_ = awaited; }
  void expire(std::vector<KeyEvent>& out);

  // What is open may still become a cursor report, while one is awaited:
  // ESC, CSI, and CSI with digits and at most one semicolon.
  bool may_become_report() const;
  // The byte `c` would take what is open on towards a cursor report.
  bool continues_report(char c) const;

  enum class Wait { none, escape, sequence };
  // What is open: a lone ESC (settled after about 100 ms) or a sequence or
  // UTF-8 character (given up after about a second).
  Wait waiting() const;

 private:
  enum class State {
    ground,
    escape,
    csi,
    ss3,
    linux_function,
    utf8,
    string,         // OSC, DCS, APC, PM or SOS: consumed up to BEL, ST, a control byte or a pause
    string_escape,  // an ESC inside one: ST when a backslash follows
    mouse,          // the three bytes of an X10 mouse report
  };
  void feed_byte(std::uint8_t byte, std::vector<KeyEvent>& out);
  void ground_byte(std::uint8_t byte, std::vector<KeyEvent>& out);
  void finish_csi(std::uint8_t final_byte, std::vector<KeyEvent>& out);
  void finish_ss3(std::uint8_t final_byte, std::vector<KeyEvent>& out);
  void escape_byte(std::uint8_t byte, std::vector<KeyEvent>& out);
  void start_string();

  bool cp437_input_;
  State state_ = State::ground;
  std::string params_;  // parameter and intermediate bytes of an open sequence
  char32_t utf8_char_ = 0;
  int utf8_left_ = 0;
  std::size_t string_length_ = 0;  // bytes of an open string so far
  char string_chord_ = 0;          // the byte after the ESC that opened it
  int mouse_left_ = 0;
  bool reports_awaited_ = false;
};
