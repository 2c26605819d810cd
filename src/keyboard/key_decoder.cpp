#include "keyboard/key_decoder.hpp"

#include <optional>

#include "console/cp437.hpp"
#include "keyboard/key_sequences.hpp"

namespace {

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

bool KeyDecoder::continues_report(char c) const {
  if (state_ == State::escape) return c == '[';
  if (state_ != State::csi) return false;
  if (c == 'R' || (c >= '0' && c <= '9')) return true;
  return c == ';' && params_.find(';') == std::string::npos;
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
  auto numbers = key_sequences::parameters(params_);
  if (final_byte == 'R') {
    // A cursor report of any shape, awaited or not, is never a key; only
    // one of two numbers can answer a question.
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
      key = key_sequences::character_code_key(at(2, 0), modifier);
    } else {
      key = key_sequences::find('[', at(0, 0), '~');
    }
  } else if (final_char == 'u') {
    key = key_sequences::character_code_key(at(0, 0), at(1, 1));
    modifier = 1;
  } else {
    // Letter forms: CSI 1;m X, and the older CSI m X.
    modifier = n.size() >= 2 ? at(1, 1) : at(0, 1);
    key = key_sequences::find('[', 0, final_char);
  }
  out.push_back(
      {KeyEvent::Kind::key, key ? key_sequences::with_modifier(*key, modifier) : keys::unnamed});
}

void KeyDecoder::finish_ss3(std::uint8_t final_byte, std::vector<KeyEvent>& out) {
  auto numbers = key_sequences::parameters(params_);
  if (!numbers) return;
  int modifier = numbers->back();
  auto key = key_sequences::find('O', 0, static_cast<char>(final_byte));
  out.push_back(
      {KeyEvent::Kind::key, key ? key_sequences::with_modifier(*key, modifier) : keys::unnamed});
}
