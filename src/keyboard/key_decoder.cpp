#include "keyboard/key_decoder.hpp"

#include <optional>

#include "console/cp437.hpp"

namespace {

// One sequence a terminal sends for a key. `introducer` is '[' for CSI and
// 'O' for SS3; `number` is the first parameter of the "CSI n ~" form and 0
// for the letter forms, whose parameters are only modifiers.
struct Sequence {
  char introducer;
  int number;
  char final_byte;
  Key key;
};

// clang-format off
constexpr Sequence sequences[] = {
    {'[', 0, 'A', keys::up},          // everyone, normal cursor mode
    {'[', 0, 'B', keys::down},        //
    {'[', 0, 'C', keys::right},       //
    {'[', 0, 'D', keys::left},        //
    {'O', 0, 'A', keys::up},          // application cursor mode: xterm, VTE, PuTTY, rxvt, tmux
    {'O', 0, 'B', keys::down},        //
    {'O', 0, 'C', keys::right},       //
    {'O', 0, 'D', keys::left},        //
    {'[', 0, 'H', keys::home},        // xterm, VTE, Windows Terminal, SyncTERM
    {'O', 0, 'H', keys::home},        // xterm, VTE in application mode
    {'[', 1, '~', keys::home},        // tmux, screen, Linux console, PuTTY
    {'[', 7, '~', keys::home},        // rxvt
    {'[', 0, 'F', keys::end},         // xterm, VTE, Windows Terminal
    {'O', 0, 'F', keys::end},         // xterm, VTE in application mode
    {'[', 4, '~', keys::end},         // tmux, screen, Linux console, PuTTY
    {'[', 8, '~', keys::end},         // rxvt
    {'[', 0, 'K', keys::end},         // SyncTERM
    {'[', 2, '~', keys::insert},      // everyone but SyncTERM
    {'[', 0, '@', keys::insert},      // SyncTERM
    {'[', 3, '~', keys::del},         // everyone but SyncTERM (which sends 7F)
    {'[', 5, '~', keys::page_up},     // everyone but SyncTERM
    {'[', 6, '~', keys::page_down},   //
    {'[', 0, 'V', keys::page_up},     // SyncTERM
    {'[', 0, 'U', keys::page_down},   // SyncTERM
    {'O', 0, 'P', keys::f1},          // xterm, VTE, tmux, Windows Terminal
    {'O', 0, 'Q', keys::function_key(2)},
    {'O', 0, 'R', keys::function_key(3)},
    {'O', 0, 'S', keys::function_key(4)},
    {'[', 0, 'P', keys::f1},          // xterm F1-F4 with a modifier: CSI 1;m P
    {'[', 0, 'Q', keys::function_key(2)},
    {'[', 0, 'R', keys::function_key(3)},
    {'[', 0, 'S', keys::function_key(4)},
    {'[', 11, '~', keys::f1},         // rxvt, PuTTY, SyncTERM
    {'[', 12, '~', keys::function_key(2)},
    {'[', 13, '~', keys::function_key(3)},
    {'[', 14, '~', keys::function_key(4)},
    {'[', 15, '~', keys::function_key(5)},  // everyone
    {'[', 17, '~', keys::function_key(6)},
    {'[', 18, '~', keys::function_key(7)},
    {'[', 19, '~', keys::function_key(8)},
    {'[', 20, '~', keys::function_key(9)},
    {'[', 21, '~', keys::function_key(10)},
    {'[', 23, '~', keys::f11},
    {'[', 24, '~', keys::f12},
    {'O', 0, 'd', keys::ctrl_left},   // rxvt
    {'O', 0, 'c', keys::ctrl_right},  // rxvt
    {'O', 0, 'M', keys::enter},       // keypad Enter in application keypad mode
    {'O', 0, 'j', keys::character('*')},  // the keypad in application keypad mode,
    {'O', 0, 'k', keys::character('+')},  // left on by an earlier program
    {'O', 0, 'm', keys::character('-')},
    {'O', 0, 'n', keys::character('.')},
    {'O', 0, 'o', keys::character('/')},
    {'O', 0, 'p', keys::character('0')},
    {'O', 0, 'q', keys::character('1')},
    {'O', 0, 'r', keys::character('2')},
    {'O', 0, 's', keys::character('3')},
    {'O', 0, 't', keys::character('4')},
    {'O', 0, 'u', keys::character('5')},
    {'O', 0, 'v', keys::character('6')},
    {'O', 0, 'w', keys::character('7')},
    {'O', 0, 'x', keys::character('8')},
    {'O', 0, 'y', keys::character('9')},
    {'[', 0, 'Z', keys::shift_tab},   // everyone
};

// Finals of the reports a terminal sends about itself rather than for a
// key: mouse (M, m), focus (I, O), device attributes (c), status (n) and
// window reports (t). They are consumed and ignored.
constexpr std::string_view report_finals = "MmIOcnt";
// The bracketed-paste markers, CSI 200 ~ and CSI 201 ~: the paste between
// them is typed.
constexpr int paste_start = 200;
constexpr int paste_end = 201;
// A terminal string longer than this is given up, so that one that never
// ends cannot swallow the keys after it.
constexpr std::size_t max_string_bytes = 1024;
// clang-format on

// Keys whose Ctrl form the PC keyboard reports with its own code.
struct CtrlForm {
  Key plain;
  Key with_ctrl;
};
constexpr CtrlForm ctrl_forms[] = {
    {keys::left, keys::ctrl_left},
    {keys::right, keys::ctrl_right},
    {keys::end, keys::ctrl_end},
    {keys::enter, keys::ctrl_enter},
};

// The parameter m = 1 + (Shift 1, Alt 2, Ctrl 4); Ctrl is what matters here.
Key with_modifier(Key key, int modifier) {
  if (modifier < 1 || ((modifier - 1) & 4) == 0) return key;
  for (const auto& form : ctrl_forms) {
    if (form.plain == key) return form.with_ctrl;
  }
  return key;
}

std::optional<Key> find_sequence(char introducer, int number, char final_byte) {
  for (const auto& sequence : sequences) {
    if (sequence.introducer == introducer && sequence.number == number &&
        sequence.final_byte == final_byte) {
      return sequence.key;
    }
  }
  return std::nullopt;
}

// A key reported by its character code: xterm's modifyOtherKeys (CSI 27;m;code~)
// and the kitty keyboard protocol (CSI code;m u).
std::optional<Key> character_code_key(int code, int modifier) {
  switch (code) {
    case 13:
      return with_modifier(keys::enter, modifier);
    case 9:
      return keys::tab;
    case 27:
      return keys::escape;
    case 127:
    case 8:
      return keys::backspace;
    default:
      if (code >= 0x20 && code < 0x7F) return keys::character(static_cast<std::uint8_t>(code));
      return std::nullopt;
  }
}

// The numeric parameters of a sequence, or nothing if it has private or
// intermediate bytes, which no key sequence we know uses.
std::optional<std::vector<int>> parse_parameters(const std::string& params) {
  std::vector<int> numbers{0};
  bool any = false;
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (c - '0');
      any = true;
    } else {
      return std::nullopt;
    }
  }
  if (!any && numbers.size() == 1) numbers.clear();
  return numbers;
}

constexpr std::size_t max_parameter_bytes = 32;

}  // namespace

KeyDecoder::Wait KeyDecoder::waiting() const {
  switch (state_) {
    case State::ground:
      return Wait::none;
    case State::escape:
    case State::string:
    case State::string_escape:
      // A string ends when its bytes stop coming as soon as a lone Esc does.
      return Wait::escape;
    default:
      return Wait::sequence;
  }
}

bool KeyDecoder::may_become_report() const {
  if (!reports_awaited_) return false;
  if (state_ == State::escape) return true;
  if (state_ != State::csi) return false;
  int semicolons = 0;
  for (char c : params_) {
    if (c == ';' ? ++semicolons > 1 : (c < '0' || c > '9')) return false;
  }
  return true;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& out) {
  for (char c : bytes) feed_byte(static_cast<std::uint8_t>(c), out);
}

void KeyDecoder::expire(std::vector<KeyEvent>& out) {
  if (state_ == State::escape) out.push_back({KeyEvent::Kind::key, keys::escape});
  // ESC P, ESC X, ESC ], ESC _ or ESC ^ and nothing after it: an Alt chord.
  if (state_ == State::string && string_length_ == 0) {
    char chord = string_chord_;
    out.push_back({KeyEvent::Kind::key,
                   chord >= 'A' && chord <= 'Z' ? keys::alt_letter(chord) : keys::alt_sign(chord)});
  }
  if (state_ == State::utf8) out.push_back({KeyEvent::Kind::key, keys::refused});
  // An unfinished sequence is dropped whole.
  state_ = State::ground;
}

void KeyDecoder::feed_byte(std::uint8_t byte, std::vector<KeyEvent>& out) {
  auto emit = [&](Key key) { out.push_back({KeyEvent::Kind::key, key}); };
  switch (state_) {
    case State::ground:
      ground_byte(byte, out);
      return;
    case State::escape:
      escape_byte(byte, out);
      return;
    case State::csi:
    case State::ss3:
      if (state_ == State::csi && params_.empty() && byte == '[') {
        state_ = State::linux_function;  // the Linux console's F1-F5: CSI [ A to CSI [ E
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (params_.size() < max_parameter_bytes)
          params_ += static_cast<char>(byte);
        else
          params_[0] = '?';  // too long for any key: consumed and ignored
      } else if (byte >= 0x40 && byte <= 0x7E) {
        State was = state_;
        state_ = State::ground;
        if (was == State::csi) {
          finish_csi(byte, out);
        } else {
          finish_ss3(byte, out);
        }
      } else {
        state_ = State::ground;  // broken off: the byte starts something new
        ground_byte(byte, out);
      }
      return;
    case State::linux_function:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::ground;
        emit(byte >= 'A' && byte <= 'E' ? keys::function_key(byte - 'A' + 1) : keys::unnamed);
      } else if (byte < 0x20 || byte > 0x7E) {
        state_ = State::ground;
        ground_byte(byte, out);
      }
      return;
    case State::string:
      if (byte == 0x07 || (!cp437_input_ && byte == 0x9C) || ++string_length_ > max_string_bytes) {
        state_ = State::ground;  // BEL or ST ends it; one that never ends is given up
      } else if (byte == 0x1B) {
        state_ = State::string_escape;
      } else if (byte < 0x20 && (byte < 0x08 || byte > 0x0D)) {
        // A control byte no string holds ends it and acts: Ctrl+C, Ctrl+\.
        state_ = State::ground;
        ground_byte(byte, out);
      }
      return;
    case State::string_escape:
      if (byte == '\\') {
        state_ = State::ground;
      } else {
        escape_byte(byte, out);  // the ESC broke the string off and starts something new
      }
      return;
    case State::mouse:
      if (--mouse_left_ == 0) state_ = State::ground;
      return;
    case State::utf8:
      if ((byte & 0xC0) != 0x80) {
        state_ = State::ground;
        emit(keys::refused);
        ground_byte(byte, out);
        return;
      }
      utf8_char_ = (utf8_char_ << 6) | (byte & 0x3F);
      if (--utf8_left_ == 0) {
        state_ = State::ground;
        auto code = utf8_char_ >= 0x80 ? cp437::from_unicode(utf8_char_) : std::nullopt;
        emit(code ? keys::glyph(*code) : keys::refused);
      }
      return;
  }
}

void KeyDecoder::start_string() {
  state_ = State::string;
  string_length_ = 0;
}

void KeyDecoder::escape_byte(std::uint8_t byte, std::vector<KeyEvent>& out) {
  auto emit = [&](Key key) { out.push_back({KeyEvent::Kind::key, key}); };
  if (byte == '[') {
    state_ = State::csi;
    params_.clear();
  } else if (byte == 'O') {
    state_ = State::ss3;
    params_.clear();
  } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
    // OSC, DCS, APC, PM, SOS, or the Alt chord that starts the same way:
    // a string that stops at once (expire) was the chord.
    string_chord_ = static_cast<char>(byte);
    start_string();
  } else if (byte == 0x1B) {
    emit(keys::escape);
  } else if (byte == 0x7F || byte == 0x08 || byte == '\r') {
    // Alt+Backspace and Alt+Enter: Alt chords, ignored as the others are.
    state_ = State::ground;
    emit(keys::unnamed);
  } else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
    state_ = State::ground;
    emit(keys::alt_letter(static_cast<char>(byte)));
  } else if (byte >= 0x20 && byte < 0x7F) {
    state_ = State::ground;
    emit(keys::alt_sign(static_cast<char>(byte)));
  } else {
    state_ = State::ground;
    emit(keys::escape);
    ground_byte(byte, out);
  }
}

void KeyDecoder::ground_byte(std::uint8_t byte, std::vector<KeyEvent>& out) {
  auto emit = [&](Key key) { out.push_back({KeyEvent::Kind::key, key}); };
  if (byte >= 0x80) {
    if (cp437_input_) {
      emit(keys::character(byte));
    } else if (byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F) {
      start_string();  // the 8-bit DCS, SOS, OSC, PM and APC
    } else if (byte >= 0xC2 && byte <= 0xF4) {
      state_ = State::utf8;
      utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
      utf8_char_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    } else {
      emit(keys::refused);
    }
    return;
  }
  switch (byte) {
    case 0x1C:  // Ctrl+\ stands for Ctrl+Break
      out.push_back({KeyEvent::Kind::break_key, {}});
      return;
    case 0x0D:
      emit(keys::enter);
      return;
    case 0x0A:
      emit(keys::ctrl_enter);  // Ctrl+J
      return;
    case 0x00:
      return;  // Ctrl+Space: no key of ours
    case 0x7F:
    case 0x08:
      emit(keys::backspace);
      return;
    case 0x1B:
      state_ = State::escape;
      return;
    default:
      emit(keys::character(byte));
  }
}

void KeyDecoder::finish_csi(std::uint8_t final_byte, std::vector<KeyEvent>& out) {
  if (final_byte == 'M' && params_.empty()) {
    state_ = State::mouse;  // X10 mouse: CSI M and three bytes
    mouse_left_ = 3;
    return;
  }
  auto numbers = parse_parameters(params_);
  if (final_byte == 'R' && reports_awaited_) {
    // A cursor report of any shape; only one of two numbers can answer.
    if (numbers && numbers->size() == 2) {
      out.push_back({KeyEvent::Kind::position_report, {}, (*numbers)[0], (*numbers)[1]});
    }
    return;
  }
  // Private parameters (SGR mouse, device reports) and intermediates are no key.
  if (!numbers) return;
  auto& n = *numbers;
  if (report_finals.find(static_cast<char>(final_byte)) != std::string_view::npos) return;
  if (final_byte == '~' && !n.empty() && (n[0] == paste_start || n[0] == paste_end)) return;
  auto at = [&](std::size_t i, int fallback) {
    return i < n.size() && n[i] != 0 ? n[i] : fallback;
  };
  std::optional<Key> key;
  int modifier = 1;
  char final_char = static_cast<char>(final_byte);
  if (final_char == '~' || final_char == '^') {
    modifier = final_char == '^' ? 5 : at(1, 1);  // rxvt marks Ctrl with '^'
    if (final_char == '~' && at(0, 0) == 27) {
      key = character_code_key(at(2, 0), modifier);
    } else {
      key = find_sequence('[', at(0, 0), '~');
    }
  } else if (final_char == 'u') {
    key = character_code_key(at(0, 0), at(1, 1));
    modifier = 1;
  } else {
    // Letter forms: CSI 1;m X, and the older CSI m X.
    modifier = n.size() >= 2 ? at(1, 1) : at(0, 1);
    key = find_sequence('[', 0, final_char);
  }
  out.push_back({KeyEvent::Kind::key, key ? with_modifier(*key, modifier) : keys::unnamed});
}

void KeyDecoder::finish_ss3(std::uint8_t final_byte, std::vector<KeyEvent>& out) {
  auto numbers = parse_parameters(params_);
  if (!numbers) return;
  int modifier = numbers->empty() ? 1 : numbers->back();
  auto key = find_sequence('O', 0, static_cast<char>(final_byte));
  out.push_back({KeyEvent::Kind::key, key ? with_modifier(*key, modifier) : keys::unnamed});
}
