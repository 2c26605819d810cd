#include "connection/telnet_session.hpp"

#include "connection/telnet_codes.hpp"

namespace {

using Side = TelnetNegotiator::Side;

// What the commands of RFC 854 stand for: the bytes a terminal sends for
// the same key, so that the key decoder sees them at their place.
//   IP   Ctrl+C
//   BRK  Ctrl+\, the break key
//   EC   Backspace (DEL)
//   EL   Esc, which erases the answer (xterm's form for it, CSI 27;1;27~,
//        so that no byte after it can join it into a sequence)
constexpr std::string_view ctrl_c = "\x03";
constexpr std::string_view break_key = "\x1c";
constexpr std::string_view backspace = "\x7f";
constexpr std::string_view escape_key = "\x1b[27;1;27~";

// The longest terminal name kept (RFC 1091 names are at most 40).
constexpr std::size_t longest_terminal_type = 40;

}  // namespace

void TelnetSession::start(std::string& replies) {
  negotiator_.ask(Side::ours, telnet::echo, true, replies);
  negotiator_.ask(Side::ours, telnet::sga, true, replies);
  negotiator_.ask(Side::theirs, telnet::sga, true, replies);
  negotiator_.ask(Side::theirs, telnet::naws, true, replies);
  negotiator_.ask(Side::ours, telnet::binary, true, replies);
  negotiator_.ask(Side::theirs, telnet::binary, true, replies);
  negotiator_.ask(Side::theirs, telnet::ttype, true, replies);
}

void TelnetSession::feed(std::string_view bytes, std::string& data, std::string& replies) {
  replies_ = &replies;
  filter_.feed(bytes, data, *this);
  replies_ = nullptr;
}

bool TelnetSession::answered() const {
  if (negotiator_.waiting()) return false;
  if (negotiator_.enabled(Side::theirs, telnet::naws) && !window_) return false;
  return !type_asked_ || type_given_;
}

bool TelnetSession::take_window_report() {
  bool report = window_report_;
  window_report_ = false;
  return report;
}

void TelnetSession::command(std::uint8_t command, std::string& data) {
  switch (command) {
    case telnet::ip:
      data += ctrl_c;
      break;
    case telnet::brk:
      data += break_key;
      break;
    case telnet::ec:
      data += backspace;
      break;
    case telnet::el:
      data += escape_key;
      break;
    case telnet::ayt:
      *replies_ += '\a';
      break;  // heard, without a mark on the form
    default:
      break;  // NOP, DM, AO, GA: nothing to do
  }
}

void TelnetSession::negotiation(std::uint8_t verb, std::uint8_t option) {
  negotiator_.receive(verb, option, *replies_);
  // The client agreed to give its terminal type: ask for it, once.
  if (option == telnet::ttype && negotiator_.take_granted(option) && !type_asked_) {
    type_asked_ = true;
    *replies_ += std::string{
        '\xFF', '\xFA', static_cast<char>(telnet::ttype), static_cast<char>(telnet::ttype_send),
        '\xFF', '\xF0'};
  }
  if (option == telnet::ttype && !negotiator_.enabled(Side::theirs, telnet::ttype))
    type_given_ = true;
}

void TelnetSession::subnegotiation(std::string_view payload) {
  if (payload.empty()) return;
  auto option = static_cast<std::uint8_t>(payload[0]);
  payload.remove_prefix(1);
  if (option == telnet::naws) {
    if (payload.size() != 4) return;  // malformed: dropped whole
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(payload[i]); };
    window_ = Window{at(0) << 8 | at(1), at(2) << 8 | at(3)};
    window_report_ = true;
  } else if (option == telnet::ttype && !payload.empty() &&
             static_cast<std::uint8_t>(payload[0]) == telnet::ttype_is) {
    std::string name;
    for (char c : payload.substr(1, longest_terminal_type)) {
      if (c > ' ' && c < 0x7F) name += c;  // a name, never a control byte for the log
    }
    terminal_type_ = name;
    type_given_ = true;
  }
}

std::string TelnetSession::escape_output(std::string_view bytes) const {
  if (negotiator_.enabled(Side::ours, telnet::binary)) return TelnetFilter::escape_output(bytes);
  std::string text;
  text.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += bytes[i];
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) text += '\0';
  }
  return TelnetFilter::escape_output(text);
}
